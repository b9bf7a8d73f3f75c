#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/emulated/speaker.h"

namespace selfshow {

// Turns the PC speaker's timestamped changes into mono PCM: a band-limited
// square wave at kPitClockHz / divisor while sounding, silence otherwise. The
// wave keeps its phase across pitch changes, starts and stops without a click,
// and a pitch above the audible range sounds as silence. One renderer serves
// the desktop's audio device and the preview's WAV file.
//
// Stream time: sample n of the stream sits at originUs + n × 1e6 / sampleRate
// on the show's clock. A change takes effect at the sample of its time; a
// change stamped earlier than the samples already rendered takes effect at
// the next sample rendered. Not thread-safe: a host that renders on another
// thread hands the changes over itself.
class SpeakerSound {
 public:
  static constexpr float kVolume = 0.25f;  // peak amplitude of the square wave
  static constexpr int kPendingChanges = 1024;

  SpeakerSound(int sampleRate, std::int64_t originUs);

  // Changes come in time order. Returns false (and drops it) when
  // kPendingChanges changes are already waiting to be rendered.
  bool push(SpeakerOutput output, std::int64_t atUs);

  // Renders the next samples of the stream, in -kVolume to kVolume.
  void render(std::span<float> samples);
  // Moves the stream on to `atUs` without rendering, as over a stretch of
  // silence (never back). Changes due by then take effect.
  void skipTo(std::int64_t atUs);

  [[nodiscard]] int sampleRate() const;
  // The stream time of the next sample render() will produce.
  [[nodiscard]] std::int64_t nextSampleUs() const;

 private:
  struct Change {
    SpeakerOutput output;
    std::int64_t atUs = 0;
  };

  [[nodiscard]] std::int64_t sampleIndexAt(std::int64_t atUs) const;
  void applyDueChanges();
  void apply(SpeakerOutput output);
  [[nodiscard]] float nextSample();

  int sampleRate_;
  std::int64_t originUs_;
  std::int64_t nextSample_ = 0;  // index of the next sample render() produces

  std::array<Change, kPendingChanges> pending_{};
  std::size_t pendingHead_ = 0;
  std::size_t pendingCount_ = 0;

  bool audible_ = false;    // sounding at a pitch the stream can carry
  double phase_ = 0.0;      // where in its period the wave is, 0 to 1; 0 is the rising edge
  double phaseStep_ = 0.0;  // periods per sample of the last audible pitch
  float gain_ = 0.0f;       // the start and stop ramp, 0 to 1
  float gainStep_;
};

}  // namespace selfshow
