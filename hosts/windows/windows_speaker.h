#pragma once

#include <windows.h>
// after windows.h, whose types it uses
#include <mmsystem.h>

#include <array>
#include <cstdint>

#include "hosts/sound/speaker_sound.h"
#include "platform/emulated/speaker.h"

namespace selfshow {

// The PC speaker on Windows' waveOut device, rendered on the show's own
// thread: the device signals an event each time it has played a buffer, the
// host's wait wakes on it, and tend() renders the next one. No second thread,
// no lock.
//
// The stream plays the show's clock a fixed latency late, as on the Linux
// desktop: with kBuffers buffers of kBufferUs queued, each is rendered no
// earlier than the show's clock has passed its end, so every change is in
// before its sample is rendered, and lands on it.
//
// The device is open only while there is sound to play: a tone opens it, and
// once the speaker is silent and the tone's end has played, it is closed.
// Without a device that opens, the speaker stays silent and the show goes on.
class WindowsSpeaker {
 public:
  explicit WindowsSpeaker(std::int64_t nowUs);
  WindowsSpeaker(const WindowsSpeaker&) = delete;
  WindowsSpeaker& operator=(const WindowsSpeaker&) = delete;
  ~WindowsSpeaker();  // closes the device at once: finish first for a soft end

  // Loads Windows' audio drivers (a tenth of a second in wine), so that a
  // tone's device opens in a few milliseconds, not in the first pass of the
  // fade it sounds in. Opens no device.
  void prepare();
  void changed(SpeakerOutput output, std::int64_t atUs);
  // Renders into the buffers the device has played; closes it once the
  // speaker is silent and the tone's end has played.
  void tend();
  // Signalled when the device wants tending; nullptr while it is closed.
  [[nodiscard]] HANDLE event() const { return device_ != nullptr ? event_ : nullptr; }
  // Silences the speaker and lets the tone's end play out, then closes.
  void finish(std::int64_t nowUs);

 private:
  static constexpr int kSampleRate = 48000;
  static constexpr std::size_t kBufferSamples = 480;  // 10 ms
  static constexpr std::size_t kBuffers = 4;
  static constexpr std::int64_t kLatencyUs = 40'000;  // kBuffers × 10 ms

  bool open(std::int64_t atUs);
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
  bool prepared_ = false;
  bool unavailable_ = false;  // no device, or none opened when asked: not asked again
};

}  // namespace selfshow
