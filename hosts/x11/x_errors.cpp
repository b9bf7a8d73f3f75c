#include "hosts/x11/x_errors.h"

#include <dlfcn.h>

#include "hosts/posix/last_words.h"
#include "platform/services.h"

namespace selfshow {

namespace {

// Xlib's types, opaque here: the show does not link libX11, SDL or the X11
// window's host loads it.
struct XDisplay;
struct XErrorEvent;
using XErrorHandler = int (*)(XDisplay*, XErrorEvent*);
using XSetErrorHandlerFunction = XErrorHandler (*)(XErrorHandler);
using XIOErrorHandler = int (*)(XDisplay*);
using XSetIOErrorHandlerFunction = XIOErrorHandler (*)(XIOErrorHandler);

int ignoreXError(XDisplay*, XErrorEvent*) { return 0; }

// Xlib ends the process if this returns; nothing of the show can be unwound
// through Xlib's frames, so it ends here.
int endWithTheDisplay(XDisplay*) { last_words::endNow("selfshow: the display went away during the show", kExitNoVga); }

}  // namespace

void takeXErrorsFromXlib() {
  // The library stays loaded: SDL loads the same one, and the handlers live
  // as long as it.
  void* x11 = ::dlopen("libX11.so.6", RTLD_LAZY | RTLD_GLOBAL);
  if (x11 == nullptr) return;
  if (auto* setHandler = reinterpret_cast<XSetErrorHandlerFunction>(::dlsym(x11, "XSetErrorHandler"))) {
    setHandler(&ignoreXError);
  }
  if (auto* setHandler = reinterpret_cast<XSetIOErrorHandlerFunction>(::dlsym(x11, "XSetIOErrorHandler"))) {
    setHandler(&endWithTheDisplay);
  }
}

}  // namespace selfshow
