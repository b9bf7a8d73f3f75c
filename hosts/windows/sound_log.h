#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "hosts/sound/speaker_sound.h"
#include "platform/emulated/speaker.h"

namespace selfshow {

// For measuring the show's sound where no audio device can be listened to
// (wine under a test): when the environment variable SELFSHOW_SOUND_LOG
// names a file, the speaker's sound is also written there as a WAV file
// (48 kHz, 16-bit, mono), sample n at the host's start + n / 48000 s. Each
// change is rendered in at the moment the show made it, so the file holds the
// tones' pitches and lengths as the show's clock ran them. Without the
// variable nothing is written.
class SoundLog {
 public:
  explicit SoundLog(std::int64_t nowUs);
  SoundLog(const SoundLog&) = delete;
  SoundLog& operator=(const SoundLog&) = delete;
  ~SoundLog();  // writes the WAV header's lengths

  void changed(SpeakerOutput output, std::int64_t atUs);
  // Renders up to `atUs`: the end of the run.
  void finish(std::int64_t atUs);

 private:
  struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
  };
  void renderUntil(std::int64_t atUs);

  std::unique_ptr<std::FILE, FileCloser> file_;
  SpeakerSound sound_;
  std::uint32_t samplesWritten_ = 0;
};

}  // namespace selfshow
