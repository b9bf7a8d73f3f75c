#pragma once

// Xlib's declarations for the types only: the functions are loaded at run
// time. Only the X11 host's own files include this, as Xlib's macros
// (KeyPress, None, Bool) would clash with names elsewhere.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <memory>

#include "hosts/posix/library_functions.h"
#include "hosts/posix/text_line.h"

namespace selfshow {

// The Xlib functions the X11 host calls, each under its own name.
// clang-format off
#define SELFSHOW_X11_FUNCTIONS(X)                                                                         \
  X(XOpenDisplay) X(XCloseDisplay) X(XPending) X(XNextEvent) X(XFlush) X(XLookupString)                   \
  X(XCreateSimpleWindow) X(XDestroyWindow) X(XMapWindow) X(XStoreName) X(XSelectInput)                    \
  X(XInternAtom) X(XSetWMProtocols) X(XChangeProperty) X(XSendEvent)                                      \
  X(XInitImage) X(XPutImage) X(XClearArea)                                                                \
  X(XCreateBitmapFromData) X(XFreePixmap) X(XCreatePixmapCursor) X(XDefineCursor)                       \
  X(XkbSetDetectableAutoRepeat) X(XRefreshKeyboardMapping)
// clang-format on

// libX11, loaded when the desktop has no SDL2, so that the program needs no
// X library to start (a terminal over ssh has none). Every X and XWayland
// desktop has it.
struct X11Library {
  static constexpr const char* kFileName = "libX11.so.6";

  // The functions of the libX11 installed here, or nothing with why not in `whyNot`.
  [[nodiscard]] static std::unique_ptr<const X11Library> load(TextLine& whyNot);

  SELFSHOW_X11_FUNCTIONS(SELFSHOW_LIBRARY_POINTER)
};

}  // namespace selfshow
