#include "hosts/sound/speaker_sound.h"

#include <algorithm>

namespace selfshow {

namespace {

constexpr std::int64_t kUsPerSecond = 1'000'000;

// Starting and stopping ramp the wave in and out over this long: short enough
// to sound like a switch, long enough that the cone makes no click.
constexpr int kRampMs = 2;

// The polyBLEP correction around an edge at phase 0: a two-sample polynomial
// stand-in for the band-limited step. A naive edge's harmonics above half the
// sample rate would fold back as tones of their own; smoothed, they are some
// 50 dB down.
double polyBlep(double t, double dt) {
  if (t < dt) {
    const double x = t / dt;
    return x + x - x * x - 1.0;
  }
  if (t > 1.0 - dt) {
    const double x = (t - 1.0) / dt;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

// A square wave high in the first half of its period, low in the second.
double bandLimitedSquare(double phase, double dt) {
  double falling = phase + 0.5;
  if (falling >= 1.0) falling -= 1.0;
  const double naive = phase < 0.5 ? 1.0 : -1.0;
  return naive + polyBlep(phase, dt) - polyBlep(falling, dt);
}

}  // namespace

SpeakerSound::SpeakerSound(int sampleRate, std::int64_t originUs)
    : sampleRate_(sampleRate),
      originUs_(originUs),
      gainStep_(1.0f / static_cast<float>(std::max(1, sampleRate * kRampMs / 1000))) {}

bool SpeakerSound::push(SpeakerOutput output, std::int64_t atUs) {
  if (pendingCount_ == pending_.size()) return false;
  pending_[(pendingHead_ + pendingCount_) % pending_.size()] = Change{output, atUs};
  ++pendingCount_;
  return true;
}

void SpeakerSound::render(std::span<float> samples) {
  for (float& sample : samples) {
    applyDueChanges();
    sample = nextSample();
    ++nextSample_;
  }
}

void SpeakerSound::skipTo(std::int64_t atUs) {
  nextSample_ = std::max(nextSample_, sampleIndexAt(atUs));
  applyDueChanges();
}

int SpeakerSound::sampleRate() const { return sampleRate_; }

std::int64_t SpeakerSound::nextSampleUs() const { return originUs_ + nextSample_ * kUsPerSecond / sampleRate_; }

// The first sample at or after `atUs`.
std::int64_t SpeakerSound::sampleIndexAt(std::int64_t atUs) const {
  const std::int64_t scaled = (atUs - originUs_) * sampleRate_;
  return scaled > 0 ? (scaled + kUsPerSecond - 1) / kUsPerSecond : 0;
}

void SpeakerSound::applyDueChanges() {
  while (pendingCount_ > 0 && sampleIndexAt(pending_[pendingHead_].atUs) <= nextSample_) {
    apply(pending_[pendingHead_].output);
    pendingHead_ = (pendingHead_ + 1) % pending_.size();
    --pendingCount_;
  }
}

// A new pitch only changes how fast the phase runs, so the wave goes on from
// where it was. A pitch at or above half the sample rate cannot be carried by
// the stream at all and sounds as silence, like the inaudible tone it is; the
// wave then ramps out at the pitch it had.
void SpeakerSound::apply(SpeakerOutput output) {
  const double step = output.frequencyHz() / sampleRate_;
  audible_ = output.sounding && step < 0.5;
  if (audible_) phaseStep_ = step;
}

float SpeakerSound::nextSample() {
  gain_ = audible_ ? std::min(1.0f, gain_ + gainStep_) : std::max(0.0f, gain_ - gainStep_);
  if (gain_ == 0.0f) return 0.0f;  // still: the phase waits where it stopped
  const double value = bandLimitedSquare(phase_, phaseStep_);
  phase_ += phaseStep_;
  if (phase_ >= 1.0) phase_ -= 1.0;
  return kVolume * gain_ * static_cast<float>(value);
}

}  // namespace selfshow
