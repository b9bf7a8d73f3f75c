#include "platform/host.h"
#include "platform/pc.h"
#include "platform/platform.h"

namespace selfshow {

namespace {

// Tells the host what a tone call did to the speaker, once the call is done:
// the port writes within it happen at one moment, and the states between them
// never reach the cone.
class SpeakerChange {
 public:
  SpeakerChange(Pc& pc, Host& host) : pc_(pc), host_(host), before_(pc.speaker.output()) {}
  SpeakerChange(const SpeakerChange&) = delete;
  SpeakerChange& operator=(const SpeakerChange&) = delete;
  ~SpeakerChange() {
    const SpeakerOutput after = pc_.speaker.output();
    if (after != before_) host_.speakerChanged(after, host_.nowUs());
  }

 private:
  Pc& pc_;
  Host& host_;
  SpeakerOutput before_;
};

}  // namespace

void Platform::writePort(std::uint16_t port, std::uint8_t value) { pc_.speaker.writePort(port, value); }

void Platform::startTone(std::uint16_t hz) {
  // Below 19 Hz the divisor would not fit the counter's 16 bits; such a call
  // does nothing at all, and a sounding tone keeps its pitch.
  if (hz <= 18) return;
  const SpeakerChange change(pc_, host_);
  const auto divisor = static_cast<std::uint16_t>(kPitClockHz / hz);
  const std::uint8_t port61 = pc_.speaker.readPort(kSystemControlPort);
  // Program the counter only when the speaker was off: rewriting the control
  // word of a running counter restarts its wave.
  if ((port61 & 0x03) == 0) {
    writePort(kSystemControlPort, static_cast<std::uint8_t>(port61 | 0x03));
    writePort(kPitControlPort, 0xB6);  // counter 2, low byte then high byte, square wave
  }
  writePort(kPitChannel2Port, static_cast<std::uint8_t>(divisor & 0xFF));
  writePort(kPitChannel2Port, static_cast<std::uint8_t>(divisor >> 8));
}

void Platform::stopTone() {
  const SpeakerChange change(pc_, host_);
  const std::uint8_t port61 = pc_.speaker.readPort(kSystemControlPort);
  writePort(kSystemControlPort, static_cast<std::uint8_t>(port61 & ~0x03));
}

// No busy-wait and no calibration: the host's clock is good to the
// microsecond, and waiting on it lets the host present and take keys meanwhile.
void Platform::delayMs(std::uint16_t ms) {
  host_.passTime(pc_, host_.nowUs() + std::int64_t{ms} * 1000);
}

}  // namespace selfshow
