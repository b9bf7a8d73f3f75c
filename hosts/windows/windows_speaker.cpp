#include "hosts/windows/windows_speaker.h"

#include <algorithm>
#include <span>

#include "hosts/windows/pcm16.h"

namespace selfshow {

namespace {

// The stop ramp is over well within this.
constexpr std::int64_t kDrainAfterLastChangeUs = 10'000;
// A device that stopped playing does not hold up the program's end.
constexpr DWORD kLongestDrainMs = 500;

}  // namespace

WindowsSpeaker::WindowsSpeaker(std::int64_t nowUs) : sound_(kSampleRate, nowUs - kLatencyUs) {}

WindowsSpeaker::~WindowsSpeaker() {
  close();
  if (event_ != nullptr) CloseHandle(event_);
}

void WindowsSpeaker::prepare() {
  if (!prepared_) unavailable_ = waveOutGetNumDevs() == 0;
  prepared_ = true;
}

bool WindowsSpeaker::open(std::int64_t atUs) {
  prepare();
  if (unavailable_) return false;
  if (event_ == nullptr) event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kSampleRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = kSampleRate * 2;
  if (event_ == nullptr || waveOutOpen(&device_, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(event_), 0,
                                       CALLBACK_EVENT) != MMSYSERR_NOERROR) {
    device_ = nullptr;
    unavailable_ = true;  // no sound here: the show goes on silent
    return false;
  }
  // The stream stood still while there was no device: it goes on a latency
  // behind the show's clock, so that the change lands on its sample.
  sound_.skipTo(atUs - kLatencyUs);
  for (std::size_t b = 0; b < kBuffers; ++b) {
    WAVEHDR& h = headers_[b];
    h = WAVEHDR{};
    h.lpData = reinterpret_cast<LPSTR>(samples_[b].data());
    h.dwBufferLength = static_cast<DWORD>(kBufferSamples * sizeof(std::int16_t));
    waveOutPrepareHeader(device_, &h, sizeof h);
  }
  return true;
}

void WindowsSpeaker::close() {
  if (device_ == nullptr) return;
  waveOutReset(device_);
  for (WAVEHDR& h : headers_) waveOutUnprepareHeader(device_, &h, sizeof h);
  waveOutClose(device_);
  device_ = nullptr;
}

void WindowsSpeaker::queue(std::size_t buffer) {
  std::array<float, kBufferSamples> rendered{};
  sound_.render(rendered);
  for (std::size_t i = 0; i < kBufferSamples; ++i) samples_[buffer][i] = toPcm16(rendered[i]);
  headers_[buffer].dwFlags &= ~static_cast<DWORD>(WHDR_DONE);
  waveOutWrite(device_, &headers_[buffer], sizeof headers_[buffer]);
}

bool WindowsSpeaker::playedOut() const {
  return !sounding_ && sound_.nextSampleUs() >= lastChangeUs_ + kDrainAfterLastChangeUs;
}

void WindowsSpeaker::changed(SpeakerOutput output, std::int64_t atUs) {
  sounding_ = output.sounding;
  lastChangeUs_ = atUs;
  if (device_ == nullptr && (!output.sounding || !open(atUs))) return;
  (void)sound_.push(output, atUs);  // 1024 changes ahead of the stream: none is lost in a show
  if (std::none_of(headers_.begin(), headers_.end(),
                   [](const WAVEHDR& h) { return (h.dwFlags & WHDR_INQUEUE) != 0; })) {
    for (std::size_t b = 0; b < kBuffers; ++b) queue(b);
  }
}

void WindowsSpeaker::tend() {
  if (device_ == nullptr) return;
  bool anyQueued = false;
  for (std::size_t b = 0; b < kBuffers; ++b) {
    WAVEHDR& h = headers_[b];
    if ((h.dwFlags & WHDR_INQUEUE) != 0 && (h.dwFlags & WHDR_DONE) == 0) {
      anyQueued = true;
    } else if (!playedOut()) {
      queue(b);
      anyQueued = true;
    }
  }
  if (!anyQueued) close();
}

void WindowsSpeaker::finish(std::int64_t nowUs) {
  if (sounding_) changed(SpeakerOutput{}, nowUs);
  const DWORD giveUpAt = GetTickCount() + kLongestDrainMs;
  while (device_ != nullptr && static_cast<LONG>(giveUpAt - GetTickCount()) > 0) {
    tend();
    if (device_ != nullptr) WaitForSingleObject(event_, 10);
  }
  close();
}

}  // namespace selfshow
