#pragma once

#include <optional>

#include "hosts/posix/present_log.h"
#include "hosts/posix/text_line.h"
#include "hosts/sdl/desktop.h"
#include "platform/emulated/run_on_pc.h"

namespace selfshow {

// Runs `program` on `pc` in a window of the X display that DISPLAY names,
// through libX11 alone (X11Host), where one answers: the desktop without
// SDL2, silent. Once the window has shown, the run's notice says the show
// was silent and why (`silentBecause`). Where there is no such display, or
// none in colours the window draws in (or the program was built without
// Xlib's headers), it runs nothing and says why in `whyNot`.
[[nodiscard]] std::optional<DesktopRun> runOnX11(Pc& pc, Program program, PresentLog& log,
                                                 const TextLine& silentBecause, TextLine& whyNot);

}  // namespace selfshow
