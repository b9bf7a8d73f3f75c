#pragma once

#include <SDL_keyboard.h>

#include "hosts/shared/key_event.h"

namespace selfshow {

// What a key press on the desktop is: a key of the PC keyboard at the
// position SDL names (the BIOS's table gives its word), or one of the host's
// own, once a press (`repeated`: SDL's auto-repeat). Its text comes apart, in
// SDL's text input.
[[nodiscard]] KeyEvent sdlKeyEvent(const SDL_Keysym& key, bool repeated);

}  // namespace selfshow
