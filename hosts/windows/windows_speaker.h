#pragma once

#include <windows.h>
// after windows.h, whose types it uses
#include <mmsystem.h>

#include <array>
#include <cstdint>
#include <limits>

#include "hosts/sound/speaker_sound.h"
#include "platform/emulated/speaker.h"

namespace selfshow {

// The PC speaker on Windows' waveOut device, rendered on the show's own
// thread: the device signals an event each time it has played a buffer, the
// host's wait wakes on it, and tend() renders the next one when its time has
// come. No second thread, no lock.
//
// The stream plays the show's clock a fixed latency late, as on the Linux
// desktop: with kBuffers buffers of kBufferUs queued, each is rendered no
// earlier than the show's clock has passed its end, so every change is in
// before its sample is rendered, and lands on it.
//
// The device is opened once, with the picture's window, and plays silence
// between the tones until the show is back in text mode: a device opened for
// each tone starts late, and a sound server loses the first pass of a fade
// while its stream starts. Without a device that opens, the speaker stays
// silent and the show goes on.
class WindowsSpeaker {
 public:
  explicit WindowsSpeaker(std::int64_t nowUs);
  WindowsSpeaker(const WindowsSpeaker&) = delete;
  WindowsSpeaker& operator=(const WindowsSpeaker&) = delete;
  ~WindowsSpeaker();  // closes the device at once: finish first for a soft end

  // Opens the device and starts it playing silence; once only: after a
  // device that would not open, or after finish, the speaker stays silent.
  void open(std::int64_t nowUs);
  void changed(SpeakerOutput output, std::int64_t atUs);
  // A time never due: tend's answer while only the device's event can
  // bring more to do.
  static constexpr std::int64_t kNotDue = std::numeric_limits<std::int64_t>::max();
  // Renders into the buffers the device has played, those whose time has
  // come at `nowUs`; says when the next one's comes (kNotDue: at the event).
  std::int64_t tend(std::int64_t nowUs);
  // Signalled when the device wants tending; nullptr while it is closed.
  [[nodiscard]] HANDLE event() const { return device_ != nullptr ? event_ : nullptr; }
  // Silences the speaker and lets the tone's end play out, then closes.
  void finish(std::int64_t nowUs);

 private:
  static constexpr int kSampleRate = 48000;
  static constexpr std::size_t kBufferSamples = 480;
  static constexpr std::int64_t kBufferUs = 10'000;
  static constexpr std::size_t kBuffers = 4;
  static constexpr std::int64_t kLatencyUs = 40'000;  // kBuffers × 10 ms

  void close();
  void queue(std::size_t buffer);
  [[nodiscard]] bool playedOut() const;

  HWAVEOUT device_ = nullptr;
  HANDLE event_ = nullptr;
  SpeakerSound sound_;
  std::array<WAVEHDR, kBuffers> headers_{};
  std::array<std::array<std::int16_t, kBufferSamples>, kBuffers> samples_{};
  std::int64_t lastChangeUs_ = 0;
  bool sounding_ = false;
  bool opened_ = false;     // asked for once
  bool finishing_ = false;  // the last buffers going out: no more after the tone's end
};

}  // namespace selfshow
