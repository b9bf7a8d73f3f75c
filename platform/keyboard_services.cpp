// The keyboard services, over the keyboard BIOS: the same calls on the
// emulated PC and on DOS.
#include "platform/machine_contract.h"
#include "platform/services.h"

namespace selfshow {

std::uint8_t Platform::waitForKey() {
  std::uint8_t character = 0;
  if (pendingScanCode_) {
    character = *pendingScanCode_;
    pendingScanCode_.reset();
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
      pendingScanCode_ = regs.ah();
    } else {
      character = regs.al();
    }
  }
  keyWaitEnded(machine_);
  testCtrlBreak();
  return character;
}

bool Platform::keyWaiting() {
  if (pendingScanCode_) return true;
  RegisterBlock regs;
  regs.setAh(0x01);
  callInterrupt(0x16, regs);
  return !regs.zeroFlag();
}

}  // namespace selfshow
