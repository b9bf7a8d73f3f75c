#include "hosts/windows/windows_speaker.h"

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

void WindowsSpeaker::open(std::int64_t nowUs) {
  if (opened_) return;
  opened_ = true;
  if (waveOutGetNumDevs() == 0) return;  // no sound here: the show goes on silent
  event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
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
    return;
  }
  // The stream stood still until now: it goes on a latency behind the show's
  // clock, so that each change lands on its sample.
  sound_.skipTo(nowUs - kLatencyUs);
  for (std::size_t b = 0; b < kBuffers; ++b) {
    WAVEHDR& h = headers_[b];
    h = WAVEHDR{};
    h.lpData = reinterpret_cast<LPSTR>(samples_[b].data());
    h.dwBufferLength = static_cast<DWORD>(kBufferSamples * sizeof(std::int16_t));
    waveOutPrepareHeader(device_, &h, sizeof h);
    queue(b);
  }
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

// Once a latency of silence has gone out behind the stop ramp: a buffer is
// done when the device has taken it, and what it holds still to play it
// drops on closing.
bool WindowsSpeaker::playedOut() const {
  return !sounding_ && sound_.nextSampleUs() >= lastChangeUs_ + kDrainAfterLastChangeUs + kLatencyUs;
}

void WindowsSpeaker::changed(SpeakerOutput output, std::int64_t atUs) {
  sounding_ = output.sounding;
  lastChangeUs_ = atUs;
  if (device_ != nullptr) (void)sound_.push(output, atUs);  // 1024 changes ahead of the stream: none is lost
}

// Each buffer played goes out again with the next samples, silence or tone,
// once the show's clock has passed their end, so that every change for them
// is in (a device may hand a buffer back before it has played it); after the
// finish has played the tone's end, no more.
std::int64_t WindowsSpeaker::tend(std::int64_t nowUs) {
  if (device_ == nullptr) return kNotDue;
  bool anyQueued = false;
  for (std::size_t b = 0; b < kBuffers; ++b) {
    if ((headers_[b].dwFlags & WHDR_DONE) == 0) {
      anyQueued = true;
      continue;
    }
    if (finishing_ && playedOut()) continue;
    const std::int64_t dueUs = sound_.nextSampleUs() + kBufferUs;
    if (!finishing_ && dueUs > nowUs) return dueUs;
    queue(b);
    anyQueued = true;
  }
  if (!anyQueued) close();
  return kNotDue;
}

void WindowsSpeaker::finish(std::int64_t nowUs) {
  if (sounding_) changed(SpeakerOutput{}, nowUs);
  finishing_ = true;
  const DWORD giveUpAt = GetTickCount() + kLongestDrainMs;
  while (device_ != nullptr && static_cast<LONG>(giveUpAt - GetTickCount()) > 0) {
    (void)tend(nowUs);  // no more changes: each buffer goes out as soon as the device gives it back
    if (device_ != nullptr) WaitForSingleObject(event_, 10);
  }
  close();
}

}  // namespace selfshow
