#include "veldran/preview/sound_track.h"

#include <algorithm>
#include <cmath>

#include "hosts/sound/speaker_sound.h"

namespace selfshow::veldran {

namespace {

// The number of samples that lie before `atUs` on the stream's clock.
std::size_t samplesBefore(std::int64_t atUs) {
  const std::int64_t n = (atUs * kSoundTrackRate + 999'999) / 1'000'000;
  return static_cast<std::size_t>(std::max<std::int64_t>(0, n));
}

std::int16_t toPcm16(float sample) {
  const float scaled = std::round(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
  return static_cast<std::int16_t>(scaled);
}

}  // namespace

std::vector<std::int16_t> speakerSamples(const Trace& trace, std::int64_t endUs) {
  std::vector<float> wave(samplesBefore(endUs));
  SpeakerSound sound(kSoundTrackRate, 0);
  std::size_t rendered = 0;
  const auto renderUpTo = [&](std::size_t count) {
    count = std::min(count, wave.size());
    if (count <= rendered) return;
    sound.render(std::span(wave).subspan(rendered, count - rendered));
    rendered = count;
  };
  // Render up to each change before handing it over, so that no more than one
  // change ever waits in the renderer.
  for (const auto& change : trace.all<trace::Speaker>()) {
    renderUpTo(samplesBefore(change.atUs));
    (void)sound.push(change.output, change.atUs);
  }
  renderUpTo(wave.size());

  std::vector<std::int16_t> samples(wave.size());
  std::ranges::transform(wave, samples.begin(), toPcm16);
  return samples;
}

}  // namespace selfshow::veldran
