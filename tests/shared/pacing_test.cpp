#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "hosts/shared/host_loop.h"
#include "platform/emulated/pc.h"

namespace selfshow {
namespace {

// A host on a fake clock whose every sleep ends `overshootUs` late, as a
// system that wakes the program late does, around the hosts' one loop.
class FakeHost final : public HostLoop {
 public:
  explicit FakeHost(std::int64_t lateWakeUs) : overshootUs(lateWakeUs) {}

  std::int64_t nowUs() override { return now; }
  bool takeVideoMode(std::uint8_t) override { return true; }
  void speakerChanged(SpeakerOutput, std::int64_t) override {}
  void writeConsole(std::string_view) override {}
  std::string_view ownProgramPath() override { return {}; }
  std::int64_t ownProgramBytes() override { return 0; }

  // The screen changes, as a DAC load does.
  void change() { markChanged(); }

  std::int64_t now = 1'000'000;
  std::int64_t overshootUs;
  std::int64_t refreshUs = 16'667;
  std::int64_t presentCostUs = 0;
  std::int64_t keyAtUs = kNoDeadline;       // when a key arrives
  std::int64_t soundEveryUs = kNoDeadline;  // how often the sound asks to be tended
  int presents = 0;
  std::vector<std::int64_t> soundTended;
  std::vector<std::int64_t> sleptUntil;

 protected:
  void takeInput(Pc& pc) override {
    if (now >= keyAtUs) {
      (void)pc.keys.push(0x1E61);
      keyAtUs = kNoDeadline;
    }
  }
  void present(const Pc&) override {
    now += presentCostUs;
    ++presents;
  }
  std::int64_t refreshIntervalUs() const override { return refreshUs; }
  void sleepUntil(Pc&, std::int64_t untilUs, bool inputEnds) override {
    sleptUntil.push_back(untilUs);
    const std::int64_t wake = inputEnds ? std::min(untilUs, keyAtUs) : untilUs;
    ASSERT_NE(wake, kNoDeadline) << "a sleep that nothing ends";
    now = std::max(now, wake + overshootUs);
  }
  std::int64_t tendSound(std::int64_t nowUs) override {
    if (soundEveryUs == kNoDeadline) return kNoDeadline;
    soundTended.push_back(nowUs);
    return nowUs + soundEveryUs;
  }
};

class PacedLoop : public testing::Test {
 protected:
  // The show's fade: passes of `stepUs`, each a delay from the end of the
  // last (delayMs waits from the moment it is called).
  std::int64_t fade(FakeHost& host, int passes, std::int64_t stepUs, bool changes = false) {
    const std::int64_t start = host.now;
    for (int i = 0; i < passes; ++i) {
      if (changes) host.change();
      host.passTime(*pc, host.now + stepUs);
    }
    return host.now - start;
  }
  void keyWait(FakeHost& host, std::int64_t lastsUs) {
    host.keyAtUs = host.now + lastsUs;
    host.waitForInput(*pc);
    (void)pc->keys.pop();
  }

  std::unique_ptr<Pc> pc = std::make_unique<Pc>();
};

TEST_F(PacedLoop, MakesUpALateWaitInTheNextOne) {
  FakeHost host(3'000);          // every wake 3 ms late
  host.passTime(*pc, host.now);  // the first frame, presented at once
  // 64 passes of 10 ms: 640 ms and one lateness, not 64 of them.
  EXPECT_EQ(fade(host, 64, 10'000), 643'000);
}

TEST_F(PacedLoop, MakesUpTheWorkBetweenWaitsToo) {
  FakeHost host(0);
  host.passTime(*pc, host.now);
  // Each pass starts a tone and steps the palette (400 µs) before its wait.
  const std::int64_t start = host.now;
  for (int i = 0; i < 64; ++i) {
    host.now += 400;
    host.passTime(*pc, host.now + 10'000);
  }
  EXPECT_EQ(host.now - start, 640'000);  // the waits' run began with the first frame's
}

TEST_F(PacedLoop, DoesNotRaceToCatchUpWithAStall) {
  FakeHost host(500'000);  // the machine stalls in a wait: it ends half a second late
  host.passTime(*pc, host.now + 10'000);
  host.overshootUs = 0;
  // The next wait is shortened by at most kMostMadeUpUs.
  const std::int64_t start = host.now;
  host.passTime(*pc, start + 200'000);
  EXPECT_EQ(host.now - start, 200'000 - Pacing::kMostMadeUpUs);
}

TEST_F(PacedLoop, AKeyWaitEndsTheRun) {
  FakeHost host(3'000);
  (void)fade(host, 4, 10'000);
  keyWait(host, 1'000'000);
  // The first delay after the key wait is a whole one, plus its own lateness.
  EXPECT_EQ(fade(host, 1, 10'000), 13'000);
}

TEST_F(PacedLoop, PresentsAtMostOnceARefreshAndTheLatestFrameAtTheEnd) {
  FakeHost host(0);
  // 100 passes of 1 ms, each changing the picture: 100 ms at 60 Hz.
  (void)fade(host, 100, 1'000, true);
  EXPECT_GE(host.presents, 6);
  EXPECT_LE(host.presents, 7);
  // The frame made in the last pass goes out by the next refresh at the latest.
  host.passTime(*pc, host.now + 17'000);
  EXPECT_LE(host.presents, 8);
  const int afterSettled = host.presents;
  host.passTime(*pc, host.now + 17'000);
  EXPECT_EQ(host.presents, afterSettled);  // nothing changed, nothing presented
}

TEST_F(PacedLoop, AFrameThatTakesLongIsMadeUpToo) {
  FakeHost host(0);
  host.refreshUs = 1;
  host.presentCostUs = 5'000;
  // Each pass changes the picture and presenting takes 5 ms of a 10 ms pass.
  EXPECT_LE(fade(host, 64, 10'000, true), 640'000 + 5'000);
}

TEST_F(PacedLoop, TheKeyWaitPresentsTheLastFrameThenSleepsUntilTheKey) {
  FakeHost host(0);
  host.passTime(*pc, host.now);  // a frame just went out
  host.change();                 // and the picture changed again at once
  keyWait(host, 5'000'000);
  EXPECT_EQ(host.presents, 2);  // the change went out at the next refresh, not at the key
  ASSERT_EQ(host.sleptUntil.size(), 2U);
  EXPECT_EQ(host.sleptUntil.back(), HostLoop::kNoDeadline);  // then nothing but the key ends the sleep
}

TEST_F(PacedLoop, TheSoundIsTendedAsOftenAsItAsksThroughDelaysAndTheKeyWait) {
  FakeHost host(0);
  host.soundEveryUs = 20'000;
  host.passTime(*pc, host.now + 100'000);
  keyWait(host, 100'000);
  ASSERT_GE(host.soundTended.size(), 10U);
  for (std::size_t i = 1; i < host.soundTended.size(); ++i) {
    EXPECT_LE(host.soundTended[i] - host.soundTended[i - 1], 20'000) << i;
  }
}

}  // namespace
}  // namespace selfshow
