#include "hosts/x11/x11_desktop.h"

namespace selfshow {

// A Linux program built where Xlib's headers were missing (a cross build
// that has none) has no window without SDL2.
std::optional<DesktopRun> runOnX11(Pc&, Program, PresentLog&, const TextLine&, TextLine& whyNot) {
  whyNot = TextLine("this program was built without the X11 window");
  return std::nullopt;
}

}  // namespace selfshow
