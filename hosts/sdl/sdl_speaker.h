#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "hosts/sound/speaker_sound.h"
#include "platform/emulated/speaker.h"

namespace selfshow {

// The PC speaker on the desktop's audio device. The device's callback renders
// on its own thread; the show's changes reach it under SDL's audio lock, held
// for one push. Without a device that opens, the speaker stays silent and the
// show goes on.
//
// The stream plays the show's clock a fixed latency late: sample n sounds what
// the speaker did at originUs + n / rate, and originUs lies that latency
// before the device started. As long as the device asks for samples no
// further ahead than the latency, every change is in before its sample is
// rendered, and lands on it.
class SdlSpeaker {
 public:
  explicit SdlSpeaker(std::int64_t nowUs);  // SDL's audio must be initialised
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;
  // Lets the stream play past the last change's ramp, so that a tone ends as
  // softly as it would have, then closes the device.
  ~SdlSpeaker();

  void changed(SpeakerOutput output, std::int64_t atUs);
  [[nodiscard]] bool sounding() const { return sounding_; }

 private:
  static void SDLCALL fill(void* self, Uint8* stream, int bytes);

  SDL_AudioDeviceID device_ = 0;
  SpeakerSound sound_;
  std::atomic<std::int64_t> renderedUntilUs_{0};
  std::optional<std::int64_t> lastChangeUs_;
  bool sounding_ = false;
};

}  // namespace selfshow
