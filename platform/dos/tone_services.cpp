#include "platform/dos/machine.h"
#include "platform/dos/real_mode.h"
#include "platform/services.h"
#include "platform/timer_ports.h"

namespace selfshow {

void Platform::startTone(std::uint16_t hz) {
  // Below 19 Hz the divisor would not fit the counter's 16 bits; such a call
  // does nothing at all, and a sounding tone keeps its pitch.
  if (hz <= 18) return;
  const auto divisor = static_cast<std::uint16_t>(kPitClockHz / hz);
  const std::uint8_t port61 = dos::inByte(kSystemControlPort);
  // Program the counter only when the speaker was off: rewriting the control
  // word of a running counter restarts its wave.
  if ((port61 & 0x03) == 0) {
    dos::outByte(kSystemControlPort, static_cast<std::uint8_t>(port61 | 0x03));
    dos::outByte(kPitControlPort, 0xB6);  // counter 2, low byte then high byte, square wave
  }
  dos::outByte(kPitChannel2Port, static_cast<std::uint8_t>(divisor & 0xFF));
  dos::outByte(kPitChannel2Port, static_cast<std::uint8_t>(divisor >> 8));
}

void Platform::stopTone() {
  dos::outByte(kSystemControlPort, static_cast<std::uint8_t>(dos::inByte(kSystemControlPort) & ~0x03));
}

// A busy-wait on the timer itself: a loop calibrated on the BIOS tick misses
// by the machine's (or the emulator's) changing speed, and the BIOS's own wait
// (INT 15h 86h) is coarse and, in DOSBox, wrong for long waits.
void Platform::delayMs(std::uint16_t ms) { machine_.clock.waitMs(ms); }

}  // namespace selfshow
