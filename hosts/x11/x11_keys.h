#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "platform/emulated/bios_keys.h"

namespace selfshow {

// What a key press in the X11 window means: a key of the PC keyboard, by its
// position (the BIOS's table gives its word), or one of the host's own.
struct X11KeyMeaning {
  enum class Kind {
    Nothing,           // a shift key or a lock alone, or a key the PC keyboard lacks
    PcKey,             // `key` with `state`: goes to the BIOS
    CtrlBreak,         // Ctrl+Break (Ctrl+Pause)
    ToggleFullscreen,  // Alt+Enter: the display's business, never the PC's
  };
  Kind kind = Kind::Nothing;
  PcKey key;
  ShiftState state;    // the BIOS's view: either Alt is Alt
  bool altGr = false;  // the third level's shift (AltGr), which the layout may use to type
};

// An X key press by its key code and the modifiers' state. The key codes of
// X servers on Linux (Xorg's evdev and libinput drivers, Xwayland, Xvfb) are
// the kernel's input codes plus 8, and the kernel's codes are the PC's scan
// codes for the keys the 84-key keyboard had.
[[nodiscard]] X11KeyMeaning meaningOfX11Key(unsigned keyCode, unsigned state);

// Whether a key pressed with these modifiers types its symbol's character,
// as a desktop's text input gives it: not with Ctrl or Alt, but with AltGr
// (X gives a key's symbol with any of them).
[[nodiscard]] bool typesText(unsigned state);

// The UTF-8 of the character a key symbol stands for: Latin-1's and the
// Unicode symbols' own (of the Basic Multilingual Plane, which holds every
// character of code page 437), U+FFFD for the older symbols of other scripts
// (none of which code page 437 has but a few Greek letters), and nothing
// for the keys that type no character.
struct Utf8Character {
  std::array<char, 3> bytes{};
  std::size_t length = 0;
  [[nodiscard]] std::string_view text() const { return {bytes.data(), length}; }
};
[[nodiscard]] Utf8Character characterOfKeySym(unsigned long keySym);

}  // namespace selfshow
