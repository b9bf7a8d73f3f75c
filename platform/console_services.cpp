// The console's lines and the end of the run, the same on every machine: each
// console write and the end test for Ctrl-Break when they finish.
#include "platform/machine_contract.h"
#include "platform/services.h"

namespace selfshow {

void Platform::writeConsoleLine(std::string_view cp437) {
  writeConsoleText(machine_, cp437);
  writeConsoleText(machine_, "\r\n");
  testCtrlBreak();
}

void Platform::terminate(int exitCode) { closeConsoleAndEnd(machine_, exitCode); }

void closeConsoleAndEnd(Machine& machine, int exitCode) {
  // Closing the console tests for Ctrl-Break one last time.
  if (takeCtrlBreak(machine)) {
    writeBreakMark(machine);
    exitCode = kExitBreak;
  }
  endRun(machine, exitCode);
}

// A raised break flag ends the run here, with "^C" at the cursor, and the
// display left in its mode.
void Platform::testCtrlBreak() {
  if (!takeCtrlBreak(machine_)) return;
  pendingScanCode_.reset();
  writeBreakMark(machine_);
  endRun(machine_, kExitBreak);
}

}  // namespace selfshow
