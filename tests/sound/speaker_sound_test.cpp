#include "hosts/sound/speaker_sound.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace selfshow {
namespace {

constexpr int kRate = 48000;
constexpr std::int64_t kOriginUs = 5'000'000;
constexpr float kQuiet = 0.05f * SpeakerSound::kVolume;  // near silence: 5 % of the full swing

SpeakerOutput tone(std::uint32_t divisor) { return SpeakerOutput{true, divisor}; }
SpeakerOutput still() { return SpeakerOutput{false, 65536}; }
std::int64_t atSample(std::int64_t n) { return kOriginUs + n * 1'000'000 / kRate; }

std::vector<float> render(SpeakerSound& sound, std::size_t count) {
  std::vector<float> samples(count, 99.0f);
  sound.render(samples);
  return samples;
}

// Where the wave rises through zero, interpolated between samples.
std::vector<double> risingCrossings(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
  std::vector<double> at;
  for (std::size_t i = from + 1; i < std::min(to, s.size()); ++i) {
    if (s[i - 1] < 0.0f && s[i] >= 0.0f) at.push_back(static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]));
  }
  return at;
}

double measuredHz(const std::vector<float>& s, std::size_t from, std::size_t to) {
  const auto at = risingCrossings(s, from, to);
  if (at.size() < 2) return 0.0;
  return kRate * static_cast<double>(at.size() - 1) / (at.back() - at.front());
}

// The strength of one frequency in the samples (Goertzel), as an amplitude.
double amplitudeAt(const std::vector<float>& s, double hz, std::size_t from) {
  const double w = 2.0 * std::numbers::pi * hz / kRate;
  double re = 0.0;
  double im = 0.0;
  for (std::size_t i = from; i < s.size(); ++i) {
    re += s[i] * std::cos(w * static_cast<double>(i));
    im += s[i] * std::sin(w * static_cast<double>(i));
  }
  return 2.0 * std::hypot(re, im) / static_cast<double>(s.size() - from);
}

TEST(SpeakerSound, SoundsEachPitchAtKPitClockOverDivisor) {
  for (const std::uint32_t divisor : {4772u, 1193u, 298u, 99u}) {  // 250 Hz, 1 kHz, 4 kHz, 12 kHz
    SCOPED_TRACE(divisor);
    SpeakerSound sound(kRate, kOriginUs);
    ASSERT_TRUE(sound.push(tone(divisor), kOriginUs));
    const auto s = render(sound, kRate);
    const double expected = static_cast<double>(kPitClockHz) / divisor;
    EXPECT_NEAR(measuredHz(s, kRate / 10, s.size()), expected, expected * 1e-4);
    float peak = 0.0f;
    for (const float v : s) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, SpeakerSound::kVolume);
    EXPECT_GT(peak, 0.9f * SpeakerSound::kVolume);
  }
}

// 15 kHz: the third harmonic, 45 kHz, would fold back to 3.3 kHz at a third of
// the fundamental's strength if the edges were not band-limited.
TEST(SpeakerSound, HarmonicsAboveHalfTheRateDoNotFoldBack) {
  SpeakerSound sound(kRate, kOriginUs);
  const std::uint32_t divisor = 80;  // 14914.8 Hz
  ASSERT_TRUE(sound.push(tone(divisor), kOriginUs));
  const auto s = render(sound, kRate);
  const double fundamental = static_cast<double>(kPitClockHz) / divisor;
  const double folded = std::abs(3.0 * fundamental - kRate);
  EXPECT_LT(amplitudeAt(s, folded, 1000), 0.01 * amplitudeAt(s, fundamental, 1000));
}

// 1 kHz, 48 samples a period: at sample 36 the wave is three quarters through
// its period, low. Switched to 2 kHz there, it has a quarter of a 24-sample
// period, 6 samples, left to run before it rises.
TEST(SpeakerSound, KeepsItsPhaseAcrossAPitchChange) {
  SpeakerSound sound(kRate, kOriginUs);
  ASSERT_TRUE(sound.push(tone(1193), kOriginUs));
  render(sound, 48 * 200);  // well past the ramp, at the start of a period
  const std::int64_t base = 48 * 200;
  ASSERT_TRUE(sound.push(tone(597), atSample(base + 36)));
  const auto s = render(sound, 200);
  const auto rises = risingCrossings(s, 30, 80);
  ASSERT_FALSE(rises.empty());
  EXPECT_NEAR(rises.front(), 36.0 + 6.0, 1.0);
  for (std::size_t i = 30; i < 41; ++i) EXPECT_LT(s[i], 0.0f) << "sample " << i;
}

TEST(SpeakerSound, AToneAboveHalfTheRateIsSilent) {
  SpeakerSound sound(kRate, kOriginUs);
  ASSERT_TRUE(sound.push(tone(kPitClockHz / 65535), kOriginUs));  // divisor 18, about 66 kHz
  for (const float v : render(sound, kRate / 10)) ASSERT_EQ(v, 0.0f);

  // From an audible tone to an inaudible one: the wave ramps out as at a stop.
  ASSERT_TRUE(sound.push(tone(1193), sound.nextSampleUs()));
  render(sound, 4800);
  ASSERT_TRUE(sound.push(tone(18), sound.nextSampleUs()));
  const auto s = render(sound, 4800);
  EXPECT_LT(std::abs(s[200]), kQuiet);
  for (std::size_t i = 200; i < s.size(); ++i) ASSERT_EQ(s[i], 0.0f);
}

TEST(SpeakerSound, StartsAndStopsWithoutAClick) {
  SpeakerSound sound(kRate, kOriginUs);
  ASSERT_TRUE(sound.push(tone(4772), atSample(100)));
  ASSERT_TRUE(sound.push(still(), atSample(100 + 4800)));
  const auto s = render(sound, 100 + 4800 + 1000);
  for (std::size_t i = 0; i < 100; ++i) ASSERT_EQ(s[i], 0.0f);
  // The first sample sits on the wave's first edge, the next ones rise gently.
  EXPECT_LT(std::abs(s[100]), kQuiet);
  EXPECT_NE(s[101], 0.0f);
  EXPECT_LT(std::abs(s[101]), kQuiet);
  // No sample jumps by more than the ramp allows while it opens and closes.
  for (std::size_t i = 100; i < 140; ++i) EXPECT_LT(std::abs(s[i + 1] - s[i]), 2.5f * kQuiet) << i;
  std::size_t last = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != 0.0f) last = i;
  }
  EXPECT_GT(last, 100u + 4800u);
  EXPECT_LT(last, 100u + 4800u + 200u);
  EXPECT_LT(std::abs(s[last]), kQuiet);
}

// Changes stamped 10 ms apart sound for 10 ms each: 480 samples.
TEST(SpeakerSound, EachChangeTakesEffectAtTheSampleOfItsTime) {
  SpeakerSound sound(kRate, kOriginUs);
  ASSERT_TRUE(sound.push(tone(4772), atSample(480)));
  ASSERT_TRUE(sound.push(tone(1193), atSample(960)));
  ASSERT_TRUE(sound.push(still(), atSample(1440)));
  const auto s = render(sound, 2400);
  EXPECT_EQ(s[479], 0.0f);
  EXPECT_NE(s[481], 0.0f);
  // 250 Hz for 10 ms holds two and a half periods, 1 kHz ten.
  EXPECT_EQ(risingCrossings(s, 470, 960).size(), 2u);
  EXPECT_EQ(risingCrossings(s, 960, 1440).size(), 10u);
  EXPECT_NEAR(measuredHz(s, 960, 1440), 1000.15, 1.0);
  EXPECT_EQ(sound.nextSampleUs(), atSample(2400));
}

TEST(SpeakerSound, RendersTheSameStreamInPiecesAsInOne) {
  const auto script = [](SpeakerSound& sound) {
    for (int pass = 0; pass < 64; ++pass) {
      ASSERT_TRUE(sound.push(tone(kPitClockHz / static_cast<std::uint32_t>(250 + pass)), kOriginUs + pass * 3000));
    }
    ASSERT_TRUE(sound.push(still(), kOriginUs + 64 * 3000));
  };
  SpeakerSound whole(kRate, kOriginUs);
  script(whole);
  const auto expected = render(whole, 12000);

  SpeakerSound pieces(kRate, kOriginUs);
  script(pieces);
  std::vector<float> got;
  for (const std::size_t size : {1u, 7u, 480u, 1000u, 10512u}) {
    const auto part = render(pieces, size);
    got.insert(got.end(), part.begin(), part.end());
  }
  EXPECT_EQ(got, expected);
}

TEST(SpeakerSound, ALateChangeTakesEffectAtTheNextSample) {
  SpeakerSound sound(kRate, kOriginUs);
  render(sound, 1000);
  ASSERT_TRUE(sound.push(tone(1193), kOriginUs));  // stamped before sample 0
  const auto s = render(sound, 10);
  EXPECT_NE(s[1], 0.0f);
}

TEST(SpeakerSound, SkipsAheadOverSilenceAndNeverBack) {
  SpeakerSound sound(kRate, kOriginUs);
  render(sound, 480);
  sound.skipTo(atSample(48000));  // a second with no device
  EXPECT_EQ(sound.nextSampleUs(), atSample(48000));
  sound.skipTo(atSample(100));
  EXPECT_EQ(sound.nextSampleUs(), atSample(48000));
  // A tone stamped after the skip lands on its own sample.
  ASSERT_TRUE(sound.push(tone(1193), atSample(48480)));
  const auto s = render(sound, 960);
  EXPECT_EQ(s[479], 0.0f);
  EXPECT_NE(s[481], 0.0f);
}

TEST(SpeakerSound, RefusesAChangeWhenItsQueueIsFull) {
  SpeakerSound sound(kRate, kOriginUs);
  for (int i = 0; i < SpeakerSound::kPendingChanges; ++i) ASSERT_TRUE(sound.push(tone(1193), kOriginUs + 1000 + i));
  EXPECT_FALSE(sound.push(still(), kOriginUs + 5000));
  render(sound, 100);  // 1000 µs is sample 48: everything is due and taken
  EXPECT_TRUE(sound.push(still(), kOriginUs + 5000));
}

}  // namespace
}  // namespace selfshow
