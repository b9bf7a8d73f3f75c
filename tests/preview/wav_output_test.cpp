// The WAV: the speaker over the show's time, the sweeps at their pitches.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "platform/emulated/speaker.h"
#include "tests/preview/preview_outputs.h"

namespace selfshow::testing {
namespace {

// The pitch of the samples from `fromMs` to `toMs`, from the spacing of the
// upward zero crossings (placed between samples by linear interpolation).
std::optional<double> measuredHz(const DecodedWav& wav, double fromMs, double toMs) {
  const auto first = static_cast<std::size_t>(fromMs * wav.sampleRate / 1000);
  const auto last = std::min(wav.samples.size(), static_cast<std::size_t>(toMs * wav.sampleRate / 1000));
  std::optional<double> firstCrossing;
  double lastCrossing = 0;
  int crossings = 0;
  for (std::size_t i = first + 1; i < last; ++i) {
    const double a = wav.samples[i - 1];
    const double b = wav.samples[i];
    if (a < 0 && b >= 0) {
      const double at = static_cast<double>(i - 1) + (-a / (b - a));
      if (!firstCrossing) firstCrossing = at;
      lastCrossing = at;
      ++crossings;
    }
  }
  if (crossings < 2) return std::nullopt;
  return (crossings - 1) * wav.sampleRate / (lastCrossing - *firstCrossing);
}

double pitchOf(int hz) { return static_cast<double>(kPitClockHz) / (kPitClockHz / static_cast<unsigned>(hz)); }

TEST(PreviewWav, SweepsUpAndDownAtThePitchesOfThePasses) {
  // 64 passes of 255 ms each way: up from 250 Hz to 313 Hz, down from 314 Hz to 251 Hz.
  const PreviewFiles files(sampleBlock({1, 1, 1, 1, 255}));
  ASSERT_EQ(files.preview({"--wav", files.wav()}).exitCode, 0);
  const DecodedWav wav = readWav(files.wav());
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.sampleRate, 48000);
  EXPECT_EQ(wav.bitsPerSample, 16);
  EXPECT_EQ(wav.samples.size(), 32640u * 48);

  struct Pass {
    const char* name;
    double startMs;
    int hz;
  };
  const Pass passes[] = {
      {"first pass of the fade-in", 0, 250},
      {"last pass of the fade-in", 63 * 255, 313},
      {"first pass of the fade-out", 64 * 255, 314},
      {"last pass of the fade-out", 127 * 255, 251},
  };
  for (const auto& pass : passes) {
    // The middle of the pass, clear of the changes at its ends.
    const auto hz = measuredHz(wav, pass.startMs + 20, pass.startMs + 235);
    ASSERT_TRUE(hz) << pass.name << ": silent";
    EXPECT_NEAR(*hz, pitchOf(pass.hz), 0.05) << pass.name;
  }
}

TEST(PreviewWav, IsSilentWithoutTones) {
  const PreviewFiles files(sampleBlock({1, 1, 0, 0, 20}));
  ASSERT_EQ(files.preview({"--wav", files.wav()}).exitCode, 0);
  const DecodedWav wav = readWav(files.wav());
  EXPECT_EQ(wav.samples.size(), 2u * 64 * 20 * 48);
  for (const auto s : wav.samples) ASSERT_EQ(s, 0);
}

}  // namespace
}  // namespace selfshow::testing
