#pragma once

#include <optional>
#include <string>

#include "hosts/posix/present_log.h"
#include "platform/emulated/run_on_pc.h"

namespace selfshow {

// How a run on the desktop went: the show's exit code and, after a refusal,
// why the display could not show it (empty if it could).
struct DesktopRun {
  int exitCode = 0;
  std::string noDisplayCause;
};

// Runs `program` on `pc` in a window on the desktop, where one can be had,
// and puts the screen, the speaker and the terminal back before it returns.
// Where none can (SDL2 missing, no display, a driver that shows nothing, a
// program built without SDL2), it runs nothing and says why in `whyNot`, in
// a few words for a line of its own.
[[nodiscard]] std::optional<DesktopRun> runOnDesktop(Pc& pc, Program program, PresentLog& log, std::string& whyNot);

}  // namespace selfshow
