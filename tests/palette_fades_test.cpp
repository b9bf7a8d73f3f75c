// The fades seen as a person would: how many uploads each makes, what the DAC
// shows, which pitches sound and how long it all takes.
#include <gtest/gtest.h>

#include "tests/show_file_fixture.h"

namespace selfshow {
namespace {

using testing::blockWithPalette;
using testing::kKeyA;
using testing::runOn;
using testing::showFileBytes;

// The key comes long after any fade-in, which splits the trace in two.
constexpr std::int64_t kKeyAtUs = 1'000'000'000;

struct FadeObservation {
  std::vector<trace::DacUpload> inUploads;   // fade-in passes, then the upload before the key wait
  std::vector<trace::DacUpload> outUploads;  // fade-out passes
  std::vector<std::uint32_t> inDivisors;
  std::vector<std::uint32_t> outDivisors;
  Trace trace;
};

FadeObservation observe(const PaletteBuffer& palette, BlockTrailer trailer) {
  auto run = runOn(showFileBytes(100, blockWithPalette(palette, trailer)), {ScriptedInput::key(kKeyAtUs, kKeyA)});
  FadeObservation seen;
  for (const auto& upload : run.trace.all<trace::DacUpload>()) {
    if (upload.count != 255) continue;  // the mode switch's default colours
    (upload.atUs < kKeyAtUs ? seen.inUploads : seen.outUploads).push_back(upload);
  }
  seen.inUploads.erase(seen.inUploads.begin());  // the black upload before the image is read
  for (const auto& change : run.trace.all<trace::Speaker>()) {
    if (change.output.sounding) {
      (change.atUs < kKeyAtUs ? seen.inDivisors : seen.outDivisors).push_back(change.output.divisor);
    }
  }
  seen.trace = std::move(run.trace);
  return seen;
}

std::uint32_t divisorOf(std::uint32_t hz) { return kPitClockHz / hz; }

std::vector<std::uint32_t> sweep(std::uint32_t fromHz, std::uint32_t toHz) {
  std::vector<std::uint32_t> divisors;
  const int step = fromHz <= toHz ? 1 : -1;
  for (auto hz = static_cast<int>(fromHz);; hz += step) {
    divisors.push_back(divisorOf(static_cast<std::uint32_t>(hz)));
    if (hz == static_cast<int>(toHz)) break;
  }
  return divisors;
}

PaletteBuffer paletteOf(std::initializer_list<std::pair<std::size_t, std::uint8_t>> bytes, std::uint8_t rest = 0) {
  PaletteBuffer p;
  p.fill(rest);
  for (const auto& [at, value] : bytes) p[at] = value;
  return p;
}

constexpr BlockTrailer kAllOn{1, 1, 1, 1, 10};

struct PassCase {
  const char* name;
  PaletteBuffer palette;
  BlockTrailer trailer;
  std::size_t fadeInPasses;   // 0: no fade-in
  std::size_t fadeOutPasses;  // 0: no fade-out
  std::vector<std::uint32_t> inPitches;
  std::vector<std::uint32_t> outPitches;
  friend void PrintTo(const PassCase& c, std::ostream* os) { *os << c.name; }
};

class FadePasses : public ::testing::TestWithParam<PassCase> {};

TEST_P(FadePasses, MakeTheirPassesAndSweepTheirPitches) {
  const PassCase& c = GetParam();
  const auto seen = observe(c.palette, c.trailer);
  // Without a fade-in only the upload before the key wait comes first.
  EXPECT_EQ(seen.inUploads.size(), c.fadeInPasses + 1);
  EXPECT_EQ(seen.outUploads.size(), c.fadeOutPasses);
  EXPECT_EQ(seen.inDivisors, c.inPitches);
  EXPECT_EQ(seen.outDivisors, c.outPitches);
  EXPECT_EQ(seen.trace.exitCode, 0);
  const auto speaker = seen.trace.all<trace::Speaker>();
  if (!speaker.empty()) {
    EXPECT_FALSE(speaker.back().output.sounding) << "the speaker is left sounding";
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Cases, FadePasses,
    ::testing::Values(
        PassCase{"FullLevel", paletteOf({{10, 63}, {11, 20}}), {1, 1, 1, 1, 255}, 64, 64, sweep(250, 313),
                 sweep(314, 251)},
        PassCase{"OnlyEntry255", paletteOf({{767, 1}}), kAllOn, 2, 2, sweep(250, 251), sweep(252, 251)},
        PassCase{"AllZero", paletteOf({}), kAllOn, 1, 1, sweep(250, 250), sweep(251, 251)},
        PassCase{"AllBytes255WithFadeIn", paletteOf({}, 255), kAllOn, 64, 64, sweep(250, 313), sweep(314, 251)},
        PassCase{"AllBytes255WithoutFadeIn", paletteOf({}, 255), {0, 1, 1, 1, 1}, 0, 256, {}, sweep(506, 251)},
        PassCase{"Entry255AboveRangeWithoutFadeIn", paletteOf({{0, 63}, {765, 44}, {766, 129}, {767, 235}}),
                 {0, 1, 0, 1, 3}, 0, 236, {}, sweep(486, 251)},
        PassCase{"SilentRiseLoudFall", paletteOf({{3, 40}}), {1, 1, 0, 1, 5}, 41, 41, {}, sweep(291, 251)},
        PassCase{"ToneInWithoutFadeIn", paletteOf({{3, 40}}), {0, 1, 1, 0, 5}, 0, 41, {}, {}},
        PassCase{"FlagsOfAnyNonZeroValue", paletteOf({{3, 2}}), {2, 255, 128, 7, 1}, 3, 3, sweep(250, 252),
                 sweep(253, 251)},
        PassCase{"NoDelay", paletteOf({{3, 63}}), {1, 1, 1, 1, 0}, 64, 64, sweep(250, 313), sweep(314, 251)}),
    [](const auto& p) { return std::string(p.param.name); });
// clang-format on

TEST(FadeIn, StepsEveryByteUpByOneLevelPerPassAndStopsAt63) {
  const auto palette = paletteOf({{0, 3}, {1, 200}, {2, 63}, {4, 1}});
  const auto seen = observe(palette, kAllOn);
  ASSERT_EQ(seen.inUploads.size(), 65u);
  for (std::size_t pass = 1; pass <= 64; ++pass) {
    const auto& shown = seen.inUploads[pass - 1].registers;
    const auto k = static_cast<std::uint8_t>(pass);
    EXPECT_EQ(shown[0],
              (DacColor{std::min<std::uint8_t>(3, k), std::min<std::uint8_t>(63, k), std::min<std::uint8_t>(63, k)}))
        << "pass " << pass;
    EXPECT_EQ(shown[1], (DacColor{0, std::min<std::uint8_t>(1, k), 0})) << "pass " << pass;
  }
  // The upload after the fade sends what its last pass sent: 63, not the 200 in the file.
  EXPECT_EQ(seen.inUploads.back().registers[0], (DacColor{3, 63, 63}));
}

TEST(FadeOut, CountsAByteAbove63DownThroughItsLowSixBits) {
  // A byte of 100 shows as 36, reaches 64 (shown as 0) after 36 passes, then 63.
  const auto seen = observe(paletteOf({{0, 100}}), {0, 1, 0, 0, 1});
  ASSERT_EQ(seen.inUploads.size(), 1u);
  EXPECT_EQ(seen.inUploads[0].registers[0].red, 36);
  ASSERT_EQ(seen.outUploads.size(), 101u);
  EXPECT_EQ(seen.outUploads[35].registers[0].red, 0);
  EXPECT_EQ(seen.outUploads[36].registers[0].red, 63);
  EXPECT_EQ(seen.outUploads.back().registers[0].red, 0);
}

TEST(Fades, LastTheirPassesTimesTheStepDelay) {
  const auto seen = observe(paletteOf({{10, 63}}), {1, 1, 1, 1, 255});
  // Passes upload at 0, 255, ... ms; the upload before the key wait follows the 64th wait.
  EXPECT_EQ(seen.inUploads.front().atUs, 0);
  EXPECT_EQ(seen.inUploads.back().atUs, 64 * 255'000);
  EXPECT_EQ(seen.outUploads.front().atUs, kKeyAtUs);
  const auto modes = seen.trace.all<trace::ModeRequest>();
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[1].mode, kTextMode);
  EXPECT_EQ(modes[1].atUs, kKeyAtUs + 64 * 255'000);
}

TEST(Fades, NeverUploadRegister255) {
  const auto seen = observe(paletteOf({{765, 44}, {766, 129}, {767, 235}, {0, 63}}), kAllOn);
  for (const auto& u : seen.inUploads) {
    EXPECT_EQ(u.firstRegister, 0);
    EXPECT_EQ(u.count, 255);
    EXPECT_EQ(u.registers[255], (DacColor{})) << "at " << u.atUs;
  }
}

}  // namespace
}  // namespace selfshow
