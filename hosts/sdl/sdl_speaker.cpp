#include "hosts/sdl/sdl_speaker.h"

#include <SDL_timer.h>

#include <span>

namespace selfshow {

namespace {

constexpr int kSampleRate = 48000;
// 10 ms a buffer: a whole number of milliseconds, so that drivers that pace
// themselves by the buffer's length (SDL's disk writer) keep real time.
constexpr Uint16 kBufferSamples = 480;
// How far ahead of the speaker the device may ask for samples: three buffers.
constexpr std::int64_t kLatencyUs = 30'000;
// The stop ramp is over well within this.
constexpr std::int64_t kDrainAfterLastChangeUs = 10'000;
// A device that stopped taking samples does not hold up the program's end.
constexpr std::int64_t kLongestDrainUs = 500'000;

}  // namespace

SdlSpeaker::SdlSpeaker(std::int64_t nowUs) : sound_(kSampleRate, nowUs - kLatencyUs) {
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &SdlSpeaker::fill;
  wanted.userdata = this;
  // No changes allowed: SDL converts to whatever the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

SdlSpeaker::~SdlSpeaker() {
  if (device_ == 0) return;
  if (lastChangeUs_) {
    // Until the device has taken the samples a latency past the ramp's end,
    // which it asks for only once the ramp itself has been played.
    const std::int64_t untilUs = *lastChangeUs_ + kDrainAfterLastChangeUs + kLatencyUs;
    const Uint64 giveUpMs = SDL_GetTicks64() + kLongestDrainUs / 1000;
    while (renderedUntilUs_.load() < untilUs && SDL_GetTicks64() < giveUpMs) SDL_Delay(1);
  }
  SDL_CloseAudioDevice(device_);
}

void SdlSpeaker::changed(SpeakerOutput output, std::int64_t atUs) {
  sounding_ = output.sounding;
  lastChangeUs_ = atUs;
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  (void)sound_.push(output, atUs);  // 1024 changes ahead of the stream: none is lost in a show
  SDL_UnlockAudioDevice(device_);
}

// On the audio thread, under the audio lock.
void SDLCALL SdlSpeaker::fill(void* self, Uint8* stream, int bytes) {
  auto& speaker = *static_cast<SdlSpeaker*>(self);
  speaker.sound_.render(std::span(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)));
  speaker.renderedUntilUs_.store(speaker.sound_.nextSampleUs());
}

}  // namespace selfshow
