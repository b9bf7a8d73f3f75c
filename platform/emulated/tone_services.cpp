#include "platform/emulated/host.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/pc.h"
#include "platform/services.h"

namespace selfshow {

namespace {

// Tells the host what a tone call did to the speaker, once the call is done:
// the port writes within it happen at one moment, and the states between them
// never reach the cone.
class SpeakerChange {
 public:
  explicit SpeakerChange(Machine& machine) : machine_(machine), before_(machine.pc.speaker.output()) {}
  SpeakerChange(const SpeakerChange&) = delete;
  SpeakerChange& operator=(const SpeakerChange&) = delete;
  ~SpeakerChange() {
    const SpeakerOutput after = machine_.pc.speaker.output();
    if (after != before_) machine_.host.speakerChanged(after, machine_.host.nowUs());
  }

 private:
  Machine& machine_;
  SpeakerOutput before_;
};

}  // namespace

void Platform::startTone(std::uint16_t hz) {
  // Below 19 Hz the divisor would not fit the counter's 16 bits; such a call
  // does nothing at all, and a sounding tone keeps its pitch.
  if (hz <= 18) return;
  const SpeakerChange change(machine_);
  const auto divisor = static_cast<std::uint16_t>(kPitClockHz / hz);
  const std::uint8_t port61 = machine_.pc.speaker.readPort(kSystemControlPort);
  // Program the counter only when the speaker was off: rewriting the control
  // word of a running counter restarts its wave.
  if ((port61 & 0x03) == 0) {
    machine_.pc.speaker.writePort(kSystemControlPort, static_cast<std::uint8_t>(port61 | 0x03));
    machine_.pc.speaker.writePort(kPitControlPort, 0xB6);  // counter 2, low byte then high byte, square wave
  }
  machine_.pc.speaker.writePort(kPitChannel2Port, static_cast<std::uint8_t>(divisor & 0xFF));
  machine_.pc.speaker.writePort(kPitChannel2Port, static_cast<std::uint8_t>(divisor >> 8));
}

void Platform::stopTone() {
  const SpeakerChange change(machine_);
  const std::uint8_t port61 = machine_.pc.speaker.readPort(kSystemControlPort);
  machine_.pc.speaker.writePort(kSystemControlPort, static_cast<std::uint8_t>(port61 & ~0x03));
}

// No busy-wait and no calibration: the host's clock is good to the
// microsecond, and waiting on it lets the host present and take keys meanwhile.
void Platform::delayMs(std::uint16_t ms) {
  machine_.host.passTime(machine_.pc, machine_.host.nowUs() + std::int64_t{ms} * 1000);
}

}  // namespace selfshow
