#pragma once

#include <optional>

#include "hosts/posix/present_log.h"
#include "hosts/posix/text_line.h"
#include "platform/emulated/run_on_pc.h"

namespace selfshow {

// How a run on the desktop went: the show's exit code; after a refusal, why
// the display could not show it (empty if it could); after any other end,
// what the show had to do without (no sound in the X11 window), if anything.
struct DesktopRun {
  int exitCode = 0;
  TextLine noDisplayCause;
  TextLine notice;
};

// Runs `program` on `pc` in a window on the desktop, where one can be had:
// through SDL2, else (SDL2 missing, or making no window here), silent,
// through libX11 alone (runOnX11). It puts the screen, the speaker and the
// terminal back before it returns. Where none can be had (no SDL2 window and
// no X display, no display, a driver that shows nothing, a program built
// without SDL2), it runs nothing and says why in `whyNot`, in a few words for
// a line of its own.
[[nodiscard]] std::optional<DesktopRun> runOnDesktop(Pc& pc, Program program, PresentLog& log, TextLine& whyNot);

}  // namespace selfshow
