// The timer's and the speaker's ports, and the passing of time, on the real
// machine.
#include "platform/dos/machine.h"
#include "platform/dos/real_mode.h"
#include "platform/machine_contract.h"
#include "platform/services.h"

namespace selfshow {

std::uint8_t readPort(Machine& /*machine*/, std::uint16_t port) { return dos::inByte(port); }

void writePort(Machine& /*machine*/, std::uint16_t port, std::uint8_t value) { dos::outByte(port, value); }

// The speaker follows each port write as it happens.
void tonePortsWritten(Machine& /*machine*/) {}

void keyWaitEnded(Machine& machine) { machine.clock.endRunOfWaits(); }

// A busy-wait on the timer itself: a loop calibrated on the BIOS tick misses
// by the machine's (or the emulator's) changing speed, and the BIOS's own wait
// (INT 15h 86h) is coarse and, in DOSBox, wrong for long waits.
void Platform::delayMs(std::uint16_t ms) { machine_.clock.waitMs(ms); }

}  // namespace selfshow
