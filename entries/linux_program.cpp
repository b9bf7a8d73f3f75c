// selfshow, the Linux program. A copy of it with a picture block appended is
// a picture that shows itself: in a window where there is a display, in the
// terminal it was started from where there is none, and where neither can be
// had, the show's own "This Program Requires VGA" with one line that says why.
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "hosts/posix/console_host.h"
#include "hosts/posix/console_stream.h"
#include "hosts/posix/present_log.h"
#include "hosts/sdl/desktop.h"
#include "hosts/terminal/terminal_host.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/run_on_pc.h"
#include "show/show_sequence.h"

namespace {

bool terminalAskedFor() {
  const char* display = std::getenv("SELFSHOW_DISPLAY");
  return display != nullptr && std::string_view(display) == "terminal";
}

}  // namespace

int main() {
  using namespace selfshow;
  openMissingStandardStreams();
  // One heap for every thread. The GL driver starts a thread a core, and
  // each would reserve an arena of 64 MB of address space: 2.6 GB for a show
  // that uses 110 MB, enough to fail under an address-space limit.
  mallopt(M_ARENA_MAX, 1);
  auto pc = std::make_unique<Pc>();
  PresentLog log;
  int exitCode = 0;
  std::string noDisplayCause;
  {
    std::string noDesktop = "SELFSHOW_DISPLAY=terminal asks for the terminal";
    const auto desktop = terminalAskedFor() ? std::nullopt : runOnDesktop(*pc, showPicture, log, noDesktop);
    if (desktop) {
      exitCode = desktop->exitCode;
      noDisplayCause = desktop->noDisplayCause;
    } else if (terminalCanShow()) {
      TerminalHost terminal;
      exitCode = runOnPc(*pc, terminal, showPicture);
    } else {
      // Without either the show still runs, to say what it says then.
      ConsoleHost console;
      exitCode = runOnPc(*pc, console, showPicture);
      noDisplayCause = noDesktop + ", and no terminal to show the picture in";
    }
  }  // the host has put the screen, the speaker and the terminal back
  // After the show's own refusal, one line more that says why.
  if (exitCode == kExitNoVga && !noDisplayCause.empty()) {
    const std::string line = "selfshow: " + noDisplayCause + "\n";
    (void)!::write(STDERR_FILENO, line.data(), line.size());
  }
  log.exited(exitCode);
  return exitCode;
}
