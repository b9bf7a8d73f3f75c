#include "hosts/posix/stop_signals.h"

#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

#include "platform/emulated/host.h"
#include "platform/emulated/pc.h"

namespace selfshow {

namespace {

sigset_t stopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGQUIT);
  // Sent by another process, a stop like SIGTERM. A write to a closed pipe
  // or a terminal gone raises it in the writing thread, where it stays
  // blocked and the write's error says what happened.
  sigaddset(&set, SIGPIPE);
  return set;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> wake)
    : wake_(std::move(wake)), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {
  const sigset_t set = stopSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  listener_ = std::thread([this] { listen(); });
}

StopSignals::~StopSignals() {
  closing_ = true;
  // Gets the listener out of sigwait. closing_ is already set, so this SIGHUP is not noted as a
  // stop.
  pthread_kill(listener_.native_handle(), SIGHUP);
  listener_.join();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void StopSignals::feed(Pc& pc) {
  std::uint64_t count = 0;
  // Emptied before the notes are read: a signal noted after this leaves the wake readable for the
  // next round.
  if (wakeFd_ >= 0) (void)!::read(wakeFd_, &count, sizeof count);
  for (int breaks = breaks_.exchange(0); breaks > 0; --breaks) pc.pressCtrlBreak();
  if (stop_) throw RunEnded{kExitBreak};
}

void StopSignals::listen() {
  const sigset_t set = stopSignalSet();
  for (;;) {
    int signal = 0;
    if (sigwait(&set, &signal) != 0) continue;
    if (closing_) return;
    if (signal == SIGINT) {
      ++breaks_;
    } else {
      stop_ = true;
    }
    const std::uint64_t one = 1;
    if (wakeFd_ >= 0) (void)!::write(wakeFd_, &one, sizeof one);
    if (wake_) wake_();
  }
}

}  // namespace selfshow
