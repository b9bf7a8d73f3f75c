#pragma once

#include <atomic>
#include <thread>

namespace selfshow {

// SIGINT (Ctrl-C in the terminal that started the show) is Ctrl-Break;
// SIGTERM, SIGHUP and SIGQUIT stop the show. The four are blocked in every thread and
// taken by one thread of our own with sigwait, so no handler runs in the
// middle of the show's work: the thread notes what arrived and pushes an SDL
// event, which wakes a key wait that blocks on events. The show's thread reads
// the notes whenever it takes in input.
//
// Make this before anything starts threads (SDL's audio, for one), so that
// they inherit the blocked signals.
class StopSignals {
 public:
  StopSignals();
  StopSignals(const StopSignals&) = delete;
  StopSignals& operator=(const StopSignals&) = delete;
  ~StopSignals();

  // How many Ctrl-Breaks arrived since the last call.
  [[nodiscard]] int takeBreaks() { return breaks_.exchange(0); }
  [[nodiscard]] bool stopRequested() const { return stop_.load(); }

 private:
  void listen();

  std::atomic<int> breaks_{0};
  std::atomic<bool> stop_{false};
  std::atomic<bool> closing_{false};
  std::thread listener_;
};

}  // namespace selfshow
