#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "hosts/shared/key_event.h"

namespace selfshow {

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

// What a key press in the X11 window is, by its key code and the modifiers'
// state: a key of the PC keyboard at that position (the BIOS's table gives
// its word), or one of the host's own, once a press (`repeated`: X's
// auto-repeat). X gives the key's symbol with the press, so the event
// carries what the layout typed with it (`typed`, which it refers to), as a
// desktop's text input gives it: nothing with Ctrl or Alt, but with AltGr. A
// key of no PC position that types (a spare key code given a symbol) goes in
// as its text alone.
//
// The key codes of X servers on Linux (Xorg's evdev and libinput drivers,
// Xwayland, Xvfb) are the kernel's input codes plus 8, and the kernel's codes
// are the PC's scan codes for the keys the 84-key keyboard had.
[[nodiscard]] KeyEvent x11KeyEvent(unsigned keyCode, unsigned state, const Utf8Character& typed, bool repeated);

}  // namespace selfshow
