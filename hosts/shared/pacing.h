#pragma once

#include <cstdint>

namespace selfshow {

// When a host with a real clock ends its waits and presents its frames.
//
// A wait that ends late (a frame being presented, the system waking the
// program late), and the work the show does between two waits (a tone
// started, a palette stepped), are made up by the next wait of a run: each
// wait of a run ends its length after the last one ended, so a fade of n
// passes takes n × stepDelay whatever the display does; lateness beyond
// kMostMadeUpUs is a stall, and a fade does not race to catch up with it.
// The key wait ends a run. Frames go out at most once a display refresh, and
// always the latest state: a changed picture waits for the next refresh at
// the latest.
class Pacing {
 public:
  static constexpr std::int64_t kMostMadeUpUs = 100'000;

  // The moment a wait asked for at `nowUs` to last until `untilUs` ends.
  [[nodiscard]] std::int64_t deadlineOf(std::int64_t untilUs, std::int64_t nowUs) const;
  // A wait towards `deadlineUs` is over.
  void waitEnded(std::int64_t deadlineUs) {
    inRun_ = true;
    lastDeadlineUs_ = deadlineUs;
  }
  // A wait for a key: the next delay starts a run of its own.
  void runEnded() { inRun_ = false; }

  // Whether a changed picture may be presented at `nowUs`.
  [[nodiscard]] bool presentDue(std::int64_t nowUs) const { return nowUs >= nextPresentUs_; }
  void presented(std::int64_t nowUs, std::int64_t refreshIntervalUs) { nextPresentUs_ = nowUs + refreshIntervalUs; }
  // A new display: its first frame goes out at once.
  void presentAtOnce() { nextPresentUs_ = 0; }
  // Until when a wait towards `deadlineUs` may sleep before it next has
  // something to do.
  [[nodiscard]] std::int64_t wakeAt(std::int64_t deadlineUs, bool framePending) const {
    return framePending && nextPresentUs_ < deadlineUs ? nextPresentUs_ : deadlineUs;
  }
  [[nodiscard]] std::int64_t nextPresentUs() const { return nextPresentUs_; }

 private:
  bool inRun_ = false;
  std::int64_t lastDeadlineUs_ = 0;  // when the last wait of the run was to end
  std::int64_t nextPresentUs_ = 0;
};

}  // namespace selfshow
