#include "hosts/sdl/sdl_speaker.h"

#include <span>

#include "hosts/posix/monotonic_clock.h"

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

SdlSpeaker::SdlSpeaker(const SdlLibrary& sdl, std::int64_t nowUs)
    : sdl_(sdl), sound_(kSampleRate, nowUs - kLatencyUs) {}

SdlSpeaker::~SdlSpeaker() {
  if (device_ != 0) sdl_.SDL_CloseAudioDevice(device_);
}

void SdlSpeaker::open(std::int64_t nowUs) {
  if (opened_) return;
  opened_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = &SdlSpeaker::fill;
  wanted.userdata = this;
  // No changes allowed: SDL converts to whatever the device takes. No device
  // here: the show goes on silent.
  if (sdl_.SDL_WasInit(SDL_INIT_AUDIO) == 0 && sdl_.SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  device_ = sdl_.SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (device_ == 0) return;
  // The stream stood still until now: it goes on a latency behind the show's
  // clock, so that each change lands on its sample.
  sound_.skipTo(nowUs - kLatencyUs);
  renderedUntilUs_.store(sound_.nextSampleUs());
  sdl_.SDL_PauseAudioDevice(device_, 0);
}

void SdlSpeaker::finish(std::int64_t nowUs) {
  if (sounding_) changed(SpeakerOutput{}, nowUs);
  if (device_ == 0) return;
  const std::int64_t giveUpUs = nowUs + kLongestDrainUs;
  while (!playedOut() && monotonicNowUs() < giveUpUs) sleepUntilUs(monotonicNowUs() + 1000);
  sdl_.SDL_CloseAudioDevice(device_);
  device_ = 0;
}

// Once the device has taken the samples a latency past the last ramp's end,
// which it asks for only once the ramp itself has been played.
bool SdlSpeaker::playedOut() const {
  return !sounding_ && renderedUntilUs_.load() >= lastChangeUs_ + kDrainAfterLastChangeUs + kLatencyUs;
}

void SdlSpeaker::changed(SpeakerOutput output, std::int64_t atUs) {
  sounding_ = output.sounding;
  lastChangeUs_ = atUs;
  if (device_ == 0) return;
  sdl_.SDL_LockAudioDevice(device_);
  (void)sound_.push(output, atUs);  // 1024 changes ahead of the stream: none is lost in a show
  sdl_.SDL_UnlockAudioDevice(device_);
}

// On the audio thread, under the audio lock.
void SDLCALL SdlSpeaker::fill(void* self, Uint8* stream, int bytes) {
  auto& speaker = *static_cast<SdlSpeaker*>(self);
  speaker.sound_.render(std::span(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float)));
  speaker.renderedUntilUs_.store(speaker.sound_.nextSampleUs());
}

}  // namespace selfshow
