/*
 * Renders the speaker's changes into a WAV file, in step with the times the caller passes. Each
 * change first renders the sound up to its own moment and only then takes effect, so changes must
 * come in order of time, with finish last. The header is written twice: with zero lengths to hold
 * its place, and with the true ones on destruction. Without an open file the calls do nothing.
 */
#include "hosts/windows/sound_log.h"

#include <array>
#include <cstdlib>
#include <span>

#include "hosts/windows/pcm16.h"

namespace selfshow {

namespace {

constexpr int kSampleRate = 48000;
constexpr std::size_t kHeaderBytes = 44;

void put32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A canonical WAV header for `samples` 16-bit mono samples.
std::array<std::uint8_t, kHeaderBytes> wavHeader(std::uint32_t samples) {
  std::array<std::uint8_t, kHeaderBytes> h{'R', 'I', 'F', 'F', 0,  0, 0,   0,   'W', 'A', 'V', 'E', 'f', 'm', 't',
                                           ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0,   0,   0,   0,   0,   0,
                                           0,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a', 0,   0,   0,   0};
  // The RIFF length leaves out its own first 8 bytes: 48000 samples are 96000 bytes of data, and
  // the field says 96036.
  put32(&h[4], 36 + samples * 2);
  put32(&h[24], kSampleRate);
  put32(&h[28], kSampleRate * 2);
  put32(&h[40], samples * 2);
  return h;
}

}  // namespace

SoundLog::SoundLog(std::int64_t nowUs) : sound_(kSampleRate, nowUs) {
  const wchar_t* path = _wgetenv(L"SELFSHOW_SOUND_LOG");
  if (path == nullptr || *path == L'\0') return;
  file_.reset(_wfopen(path, L"wb"));
  if (file_) std::fwrite(wavHeader(0).data(), 1, kHeaderBytes, file_.get());
}

// The file is still open here, since members are destroyed after this body.
SoundLog::~SoundLog() {
  if (!file_) return;
  std::fseek(file_.get(), 0, SEEK_SET);
  std::fwrite(wavHeader(samplesWritten_).data(), 1, kHeaderBytes, file_.get());
}

void SoundLog::changed(SpeakerOutput output, std::int64_t atUs) {
  if (!file_) return;
  renderUntil(atUs);
  (void)sound_.push(output, atUs);
}

void SoundLog::finish(std::int64_t atUs) {
  if (file_) renderUntil(atUs);
}

void SoundLog::renderUntil(std::int64_t atUs) {
  std::array<float, 1024> rendered{};
  std::array<std::int16_t, rendered.size()> pcm{};
  while (sound_.nextSampleUs() < atUs) {
    // With 1000 us to go, 1000 * 48000 / 1000000 + 1 makes 49 samples. The + 1 keeps the count
    // above zero when less than one sample's time is left; longer stretches go in blocks of 1024.
    const auto due = static_cast<std::size_t>((atUs - sound_.nextSampleUs()) * kSampleRate / 1'000'000 + 1);
    const std::span<float> part = std::span(rendered).first(std::min(due, rendered.size()));
    sound_.render(part);
    for (std::size_t i = 0; i < part.size(); ++i) pcm[i] = toPcm16(part[i]);
    std::fwrite(pcm.data(), sizeof pcm[0], part.size(), file_.get());
    samplesWritten_ += static_cast<std::uint32_t>(part.size());
  }
}

}  // namespace selfshow
