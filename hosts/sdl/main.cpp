// selfshow: the show program. A copy of it with a picture block appended is a
// picture that shows itself on the desktop.
#include <malloc.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "hosts/posix/console_host.h"
#include "hosts/posix/console_stream.h"
#include "hosts/posix/present_log.h"
#include "hosts/sdl/sdl_host.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/run_on_pc.h"
#include "show/show_sequence.h"

int main() {
  selfshow::openMissingStandardStreams();
  // One heap for every thread. The GL driver starts a thread a core, and
  // each would reserve an arena of 64 MB of address space: 2.6 GB for a show
  // that uses 110 MB, enough to fail under an address-space limit.
  mallopt(M_ARENA_MAX, 1);
  auto pc = std::make_unique<selfshow::Pc>();
  selfshow::PresentLog log;
  int exitCode = 0;
  std::string noDisplayCause;
  {
    selfshow::DesktopOpening desktop = selfshow::openDesktop(log);
    if (desktop.host) {
      exitCode = selfshow::runOnPc(*pc, *desktop.host, selfshow::showPicture);
      noDisplayCause = desktop.host->noDisplayCause();
    } else {
      // Without a display the show still runs, to say what it says then.
      selfshow::ConsoleHost console;
      exitCode = selfshow::runOnPc(*pc, console, selfshow::showPicture);
      noDisplayCause = std::move(desktop.noDisplayCause);
    }
  }  // the host has put the screen, the speaker and the terminal back
  // After the show's own refusal, one line more that says why.
  if (exitCode == selfshow::kExitNoVga && !noDisplayCause.empty()) {
    const std::string line = "selfshow: " + noDisplayCause + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
  }
  log.exited(exitCode);
  return exitCode;
}
