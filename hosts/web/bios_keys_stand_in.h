#pragma once

// Stands in for the BIOS key table that moves into the emulated PC; goes once
// the shared table is there.

#include <cstdint>
#include <optional>

namespace selfshow {

// A key press as a PC keyboard reports it: the scan code of the key's
// position, E0h-marked for the duplicates (grey cursor block, right Ctrl and
// Alt, keypad Enter and /), the modifiers, and the character that the
// visitor's layout types with it (0: none).
struct PcKeyPress {
  std::uint8_t scanCode = 0;
  bool grey = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool numLock = false;
  char32_t character = 0;
};

// The word the BIOS puts in its key buffer for the press (character in the
// low byte, scan code in the high byte), or nothing for a key it does not
// buffer (a modifier alone, say).
[[nodiscard]] std::optional<std::uint16_t> biosKeyWord(const PcKeyPress& press);

}  // namespace selfshow
