#include "platform/emulated/machine.h"
#include "platform/emulated/pc.h"
#include "platform/services.h"

namespace selfshow {

std::uint8_t Platform::waitForKey() {
  std::uint8_t character = 0;
  if (machine_.pendingScanCode) {
    character = *machine_.pendingScanCode;
    machine_.pendingScanCode.reset();
  } else {
    // The keyboard calls keep a register block of their own, so they never
    // disturb the one the show carries from call to call.
    RegisterBlock regs;
    regs.setAh(0x00);
    callInterrupt(0x16, regs);
    if (regs.ax == 0x0000) {
      character = 3;  // the entry Ctrl-Break queued
    } else if (regs.al() == 0) {
      character = 0;  // an extended key: its scan code follows on the next call
      machine_.pendingScanCode = regs.ah();
    } else {
      character = regs.al();
    }
  }
  testCtrlBreak(machine_);
  return character;
}

bool Platform::keyWaiting() {
  if (machine_.pendingScanCode) return true;
  RegisterBlock regs;
  regs.setAh(0x01);
  callInterrupt(0x16, regs);
  return !regs.zeroFlag();
}

}  // namespace selfshow
