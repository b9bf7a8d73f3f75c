#pragma once

#include <SDL_audio.h>

#include <atomic>
#include <cstdint>

#include "hosts/sdl/sdl_library.h"
#include "hosts/sound/speaker_sound.h"
#include "platform/emulated/speaker.h"

namespace selfshow {

// The PC speaker on the desktop's audio device. The device's callback renders
// on its own thread; the show's changes reach it under SDL's audio lock, held
// for one push.
//
// The stream plays the show's clock a fixed latency late: sample n sounds what
// the speaker did at originUs + n / rate, and originUs lies that latency
// before the device started. As long as the device asks for samples no
// further ahead than the latency, every change is in before its sample is
// rendered, and lands on it.
//
// The device is opened once, with the picture's screen, and plays silence
// between the tones until the show is back in text mode: a device opened for
// each tone starts late (a sound server loses the first pass of a fade while
// its stream starts) or starts over (SDL's disk writer begins its file
// again). Without a device that opens, the speaker stays silent and the show
// goes on.
class SdlSpeaker {
 public:
  SdlSpeaker(const SdlLibrary& sdl, std::int64_t nowUs);
  SdlSpeaker(const SdlSpeaker&) = delete;
  SdlSpeaker& operator=(const SdlSpeaker&) = delete;
  ~SdlSpeaker();  // closes the device at once: finish first for a soft end

  // Opens the device and starts it playing silence; once only: after a
  // device that would not open, or after finish, the speaker stays silent.
  void open(std::int64_t nowUs);
  void changed(SpeakerOutput output, std::int64_t atUs);
  // Silences the speaker and lets the stream play past the last change's
  // ramp, so that a tone ends as softly as it would have, then closes the
  // device.
  void finish(std::int64_t nowUs);

 private:
  static void SDLCALL fill(void* self, Uint8* stream, int bytes);
  [[nodiscard]] bool playedOut() const;

  const SdlLibrary& sdl_;
  SDL_AudioDeviceID device_ = 0;
  SpeakerSound sound_;
  std::atomic<std::int64_t> renderedUntilUs_{0};
  std::int64_t lastChangeUs_ = 0;
  bool sounding_ = false;
  bool opened_ = false;  // asked for once
};

}  // namespace selfshow
