#include "hosts/shared/pacing.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace selfshow {
namespace {

// A host loop on a fake clock whose every sleep ends `overshootUs` late, as a
// system that wakes the program late does.
class FakeHost {
 public:
  explicit FakeHost(std::int64_t lateWakeUs) : overshootUs(lateWakeUs) {}

  // The show's delayMs: a wait until `untilUs`, presenting a changed picture
  // once a refresh of `refreshUs`; a present costs `presentUs`.
  void passTime(std::int64_t untilUs, bool changed = false, std::int64_t refreshUs = 16'667,
                std::int64_t presentUs = 0) {
    dirty_ = dirty_ || changed;
    const std::int64_t deadline = pacing_.deadlineOf(untilUs);
    for (;;) {
      if (dirty_ && pacing_.presentDue(nowUs)) {
        nowUs += presentUs;
        pacing_.presented(nowUs - presentUs, refreshUs);
        dirty_ = false;
        ++presents;
      }
      if (nowUs >= deadline) break;
      nowUs = pacing_.wakeAt(deadline, dirty_) + overshootUs;
    }
    pacing_.waitEnded(deadline, nowUs);
  }
  void keyWait(std::int64_t lastsUs) {
    pacing_.runEnded();
    nowUs += lastsUs;
  }

  std::int64_t nowUs = 1'000'000;
  std::int64_t overshootUs;
  int presents = 0;

 private:
  Pacing pacing_;
  bool dirty_ = false;
};

// The show's fade: passes of `stepUs`, each a delay from the end of the last
// (delayMs waits from the moment it is called).
std::int64_t fade(FakeHost& host, int passes, std::int64_t stepUs, bool changes = false) {
  const std::int64_t start = host.nowUs;
  for (int i = 0; i < passes; ++i) host.passTime(host.nowUs + stepUs, changes);
  return host.nowUs - start;
}

TEST(Pacing, MakesUpALateWaitInTheNextOne) {
  FakeHost host(3'000);  // every wake 3 ms late
  // 64 passes of 10 ms: 640 ms and one lateness, not 64 of them.
  EXPECT_EQ(fade(host, 64, 10'000), 643'000);
}

TEST(Pacing, DoesNotRaceToCatchUpWithAStall) {
  FakeHost host(500'000);  // the machine stalls in a wait: it ends half a second late
  host.passTime(host.nowUs + 10'000);
  host.overshootUs = 0;
  // The next wait is shortened by at most kMostMadeUpUs.
  const std::int64_t start = host.nowUs;
  host.passTime(start + 200'000);
  EXPECT_EQ(host.nowUs - start, 200'000 - Pacing::kMostMadeUpUs);
}

TEST(Pacing, AKeyWaitEndsTheRun) {
  FakeHost host(3'000);
  (void)fade(host, 4, 10'000);
  host.keyWait(1'000'000);
  // The first delay after the key wait is a whole one, plus its own lateness.
  EXPECT_EQ(fade(host, 1, 10'000), 13'000);
}

TEST(Pacing, PresentsAtMostOnceARefreshAndTheLatestFrameAtTheEnd) {
  FakeHost host(0);
  // 100 passes of 1 ms, each changing the picture: 100 ms at 60 Hz.
  (void)fade(host, 100, 1'000, true);
  EXPECT_GE(host.presents, 6);
  EXPECT_LE(host.presents, 7);
  // The frame made in the last pass goes out by the next refresh at the latest.
  host.passTime(host.nowUs + 17'000);
  EXPECT_LE(host.presents, 8);
  const int afterSettled = host.presents;
  host.passTime(host.nowUs + 17'000);
  EXPECT_EQ(host.presents, afterSettled);  // nothing changed, nothing presented
}

TEST(Pacing, AFrameThatTakesLongIsMadeUpToo) {
  FakeHost host(0);
  // Each pass changes the picture and presenting takes 5 ms of a 10 ms pass.
  const std::int64_t start = host.nowUs;
  for (int i = 0; i < 64; ++i) host.passTime(host.nowUs + 10'000, true, 1, 5'000);
  EXPECT_LE(host.nowUs - start, 640'000 + 5'000);
}

}  // namespace
}  // namespace selfshow
