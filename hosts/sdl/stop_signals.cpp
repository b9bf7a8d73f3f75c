#include "hosts/sdl/stop_signals.h"

#include <SDL_events.h>
#include <pthread.h>
#include <signal.h>

namespace selfshow {

namespace {

sigset_t stopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGQUIT);
  return set;
}

}  // namespace

StopSignals::StopSignals() {
  const sigset_t set = stopSignalSet();
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  listener_ = std::thread([this] { listen(); });
}

StopSignals::~StopSignals() {
  closing_ = true;
  pthread_kill(listener_.native_handle(), SIGHUP);
  listener_.join();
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
    // SDL's queue is safe to push to from any thread; without SDL's events
    // running the push fails, and nobody is waiting on them then.
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
  }
}

}  // namespace selfshow
