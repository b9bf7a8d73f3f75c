#pragma once

#include <atomic>
#include <functional>
#include <thread>

namespace selfshow {

struct Pc;

// SIGINT (Ctrl-C in the terminal that started the show) is Ctrl-Break;
// SIGTERM, SIGHUP, SIGQUIT and a SIGPIPE sent by another process stop the
// show. The five are blocked in every thread and taken by one thread of our
// own with sigwait, so no handler runs in the middle of the show's work: the
// thread notes what arrived and wakes the show's thread, which reads the
// notes whenever it takes in input.
//
// The wake is an eventfd that turns readable (a host that waits in poll
// waits on it too) and, for a host that waits on events of its own (SDL's
// queue), a function called on the signal thread.
//
// Make this before anything starts threads (SDL's audio, for one), so that
// they inherit the blocked signals.
class StopSignals {
 public:
  explicit StopSignals(std::function<void()> wake = {});
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

  // What arrived since the last call, into the PC: each SIGINT a Ctrl-Break;
  // a stop ends the run (RunEnded, exit code 255). Empties the wake.
  void feed(Pc& pc);
  // Readable while a signal is noted that feed has not taken.
  [[nodiscard]] int wakeFd() const { return wakeFd_; }
  // Whether a stop arrived: for a host in the middle of work of its own
  // (a frame the terminal is slow to take), which feed would end.
  [[nodiscard]] bool stopAsked() const { return stop_; }

 private:
  void listen();

  std::function<void()> wake_;
  int wakeFd_ = -1;
  std::atomic<int> breaks_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> closing_{false};
  std::thread listener_;
};

}  // namespace selfshow
