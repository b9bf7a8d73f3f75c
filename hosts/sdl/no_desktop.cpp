#include "hosts/sdl/desktop.h"

namespace selfshow {

// A Linux program built where SDL2's headers were missing shows in the
// terminal only.
std::optional<DesktopRun> runOnDesktop(Pc&, Program, PresentLog&, TextLine& whyNot) {
  whyNot = TextLine("this program was built without the desktop (SDL2)");
  return std::nullopt;
}

}  // namespace selfshow
