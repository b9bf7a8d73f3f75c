#pragma once

namespace selfshow {

// Xlib's own handler for an X error (a request the server refused) ends the
// program with exit code 1, the bad-size refusal's code: a GL driver short of
// memory makes such an error while the window opens. Handled here, doing
// nothing, an X error is a call that failed: SDL reports it, and a display
// that cannot be opened is refused as having no VGA.
//
// Xlib's handler for a connection that died (the X server gone during the
// show) ends the program with exit code 1 too, and leaves the terminal as
// the show set it. Handled here, it ends the show as a display failure: the
// terminal put back, one line on the console, exit code 2.
//
// Call it before SDL's video starts, which keeps the handlers found here as
// the ones it passes errors on to, and before the X11 window's host opens
// its display. Without libX11 (a desktop without X) it does nothing.
void takeXErrorsFromXlib();

}  // namespace selfshow
