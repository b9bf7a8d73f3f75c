#pragma once

#include <SDL_keyboard.h>

#include "platform/emulated/bios_keys.h"

namespace selfshow {

// What a key press on the desktop means: a key of the PC keyboard, by its
// position (the BIOS's table gives its word), or one of the host's own.
struct KeyPress {
  enum class Kind {
    Nothing,           // a shift key or a lock alone, or a key the PC keyboard lacks
    PcKey,             // `key` with `state`: goes to the BIOS
    CtrlBreak,         // Ctrl+Break (Ctrl+Pause)
    ToggleFullscreen,  // Alt+Enter: the display's business, never the PC's
  };
  Kind kind = Kind::Nothing;
  PcKey key;
  ShiftState state;    // the BIOS's view: either Alt is Alt
  bool altGr = false;  // the right Alt, which the layout may use to type
};

[[nodiscard]] KeyPress meaningOfKeyDown(const SDL_Keysym& key);

}  // namespace selfshow
