// selfshow, the Linux program. A copy of it with a picture block appended is
// a picture that shows itself: in a window where there is a display (through
// SDL2, else, silent, through libX11 alone), in the terminal it was started
// from where there is none, and where neither can be had, the show's own
// "This Program Requires VGA" with one line that says why.
#include <malloc.h>
#include <sys/uio.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

#include "hosts/posix/console_host.h"
#include "hosts/posix/console_stream.h"
#include "hosts/posix/present_log.h"
#include "hosts/posix/text_line.h"
#include "hosts/sdl/desktop.h"
#include "hosts/terminal/terminal_host.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/run_on_pc.h"
#include "show/show_sequence.h"

namespace {

// One line of the program's own on standard error, outside the show.
void say(std::string_view what) {
  constexpr std::string_view kName = "selfshow: ";
  const std::array<iovec, 3> line = {{{const_cast<char*>(kName.data()), kName.size()},
                                      {const_cast<char*>(what.data()), what.size()},
                                      {const_cast<char*>("\n"), 1}}};
  (void)!::writev(STDERR_FILENO, line.data(), static_cast<int>(line.size()));
}

// SELFSHOW_DISPLAY=terminal shows the picture in the terminal even where
// there is a display; any other value is named and set aside.
bool terminalAskedFor() {
  const char* display = std::getenv("SELFSHOW_DISPLAY");
  if (display == nullptr || *display == '\0') return false;
  if (std::string_view(display) == "terminal") return true;
  say(selfshow::TextLine("SELFSHOW_DISPLAY=", display, " names no display selfshow has (it has terminal): set aside")
          .view());
  return false;
}

// Whether the environment names a display: then a show in the terminal says why it is there.
bool displayNamed() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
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
  TextLine noDisplayCause;  // after the show's refusal: why there was no display
  TextLine notice;          // after any other end: what the show had to do without
  {
    TextLine noDesktop("SELFSHOW_DISPLAY=terminal asks for the terminal");
    const bool terminalAsked = terminalAskedFor();
    const auto desktop = terminalAsked ? std::nullopt : runOnDesktop(*pc, showPicture, log, noDesktop);
    if (desktop) {
      exitCode = desktop->exitCode;
      noDisplayCause = desktop->noDisplayCause;
      notice = desktop->notice;
    } else if (terminalCanShow()) {
      TerminalHost terminal;
      exitCode = runOnPc(*pc, terminal, showPicture);
      if (!terminalAsked && displayNamed()) notice = TextLine("no window: ", noDesktop.view());
    } else {
      // Without either the show still runs, to say what it says then.
      ConsoleHost console;
      exitCode = runOnPc(*pc, console, showPicture);
      noDisplayCause = TextLine(noDesktop.view(), ", and no terminal to show the picture in");
    }
  }  // the host has put the screen, the speaker and the terminal back
  // After the show's own refusal, one line more that says why.
  if (exitCode == kExitNoVga && !noDisplayCause.empty()) {
    say(noDisplayCause.view());
  } else if (!notice.empty()) {
    say(notice.view());
  }
  log.exited(exitCode);
  return exitCode;
}
