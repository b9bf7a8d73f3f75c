// The timer's and the speaker's ports, and the passing of time, on the
// emulated PC.
#include "platform/emulated/host.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/pc.h"
#include "platform/machine_contract.h"
#include "platform/services.h"

namespace selfshow {

std::uint8_t readPort(Machine& machine, std::uint16_t port) { return machine.pc.speaker.readPort(port); }

void writePort(Machine& machine, std::uint16_t port, std::uint8_t value) { machine.pc.speaker.writePort(port, value); }

// The host hears of the speaker once per tone call, so a trace or the sound
// never sees the states between its port writes.
void tonePortsWritten(Machine& machine) {
  const SpeakerOutput now = machine.pc.speaker.output();
  if (now == machine.reportedSpeaker) return;
  machine.reportedSpeaker = now;
  machine.host.speakerChanged(now, machine.host.nowUs());
}

// The host's own clock paces a run of delays (its passTime makes up a late
// wait, and its key wait ends the run), so nothing is left to do here.
void keyWaitEnded(Machine& /*machine*/) {}

// No busy-wait and no calibration: the host's clock is good to the
// microsecond, and waiting on it lets the host present and take keys meanwhile.
void Platform::delayMs(std::uint16_t ms) {
  machine_.host.passTime(machine_.pc, machine_.host.nowUs() + std::int64_t{ms} * 1000);
}

}  // namespace selfshow
