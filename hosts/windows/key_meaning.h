#pragma once

#include <cstdint>

#include "hosts/shared/key_event.h"

namespace selfshow {

// The keys held and the locks on when the key went down, as GetKeyState
// reports them. Windows reports AltGr as the left Ctrl with the right Alt.
struct HeldKeys {
  bool shift = false;
  bool leftCtrl = false;
  bool rightCtrl = false;
  bool leftAlt = false;
  bool rightAlt = false;
  bool capsLock = false;
  bool numLock = false;
};

// What a key press in the window is: a key of the PC keyboard, or one of
// the host's own, once a press. Windows hands every key over with its PC
// scan code (set 1) and the E0h prefix as the extended bit, so the key's
// position needs no table: the BIOS's own gives its word. Its character
// comes apart, in WM_CHAR.
//
// A WM_KEYDOWN or WM_SYSKEYDOWN: its lParam (scan code in bits 16 to 23, the
// extended bit 24, the repeat bit 30), and whether its virtual key is
// VK_CANCEL, which Windows makes of Ctrl+Break.
[[nodiscard]] KeyEvent windowsKeyEvent(std::uint32_t lParam, bool cancelKey, const HeldKeys& held);

}  // namespace selfshow
