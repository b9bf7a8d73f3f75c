// The speaker, through timer channel 2 and the gate bits of port 61h: the same
// port writes on the emulated PC and on DOS.
#include "platform/machine_contract.h"
#include "platform/services.h"
#include "platform/timer_ports.h"

namespace selfshow {

void Platform::startTone(std::uint16_t hz) {
  // Below 19 Hz the divisor would not fit the counter's 16 bits; such a call
  // does nothing at all, and a sounding tone keeps its pitch.
  if (hz <= 18) return;
  const auto divisor = static_cast<std::uint16_t>(kPitClockHz / hz);
  const std::uint8_t port61 = readPort(machine_, kSystemControlPort);
  // Program the counter only when the speaker was off: rewriting the control
  // word of a running counter restarts its wave.
  if ((port61 & 0x03) == 0) {
    writePort(machine_, kSystemControlPort, static_cast<std::uint8_t>(port61 | 0x03));
    writePort(machine_, kPitControlPort, 0xB6);  // counter 2, low byte then high byte, square wave
  }
  writePort(machine_, kPitChannel2Port, static_cast<std::uint8_t>(divisor & 0xFF));
  writePort(machine_, kPitChannel2Port, static_cast<std::uint8_t>(divisor >> 8));
  tonePortsWritten(machine_);
}

void Platform::stopTone() {
  const std::uint8_t port61 = readPort(machine_, kSystemControlPort);
  writePort(machine_, kSystemControlPort, static_cast<std::uint8_t>(port61 & ~0x03));
  tonePortsWritten(machine_);
}

}  // namespace selfshow
