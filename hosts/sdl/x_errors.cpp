#include "hosts/sdl/x_errors.h"

#include <dlfcn.h>

namespace selfshow {

namespace {

// Xlib's types, opaque here: the show does not link libX11, SDL loads it.
struct XDisplay;
struct XErrorEvent;
using XErrorHandler = int (*)(XDisplay*, XErrorEvent*);
using XSetErrorHandlerFunction = XErrorHandler (*)(XErrorHandler);

int ignoreXError(XDisplay*, XErrorEvent*) { return 0; }

}  // namespace

void takeXErrorsAsFailedCalls() {
  // The library stays loaded: SDL loads the same one, and the handler lives
  // as long as it.
  void* x11 = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
  if (x11 == nullptr) return;
  if (auto* setHandler = reinterpret_cast<XSetErrorHandlerFunction>(::dlsym(x11, "XSetErrorHandler"))) {
    setHandler(&ignoreXError);
  }
}

}  // namespace selfshow
