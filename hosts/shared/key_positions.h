#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/emulated/bios_keys.h"

namespace selfshow {

// Where a key sits on the keyboard, as every host's keyboard names it: the
// USB keyboard's usage code (page 07h), which SDL's scancodes follow and the
// browser's KeyboardEvent.code names, and the PC key at that place, its scan
// code with the E0h mark of the keys the 101-key keyboard added.
//
// The names are held in a table of their own, not in the entries: the Linux
// program, which never asks for one, carries none.
struct KeyPosition {
  std::uint8_t usage = 0;
  PcKey key;
  std::uint8_t nameIndex = 0;  // its name's place in the names' table

  // KeyboardEvent.code's name of the position.
  [[nodiscard]] std::string_view code() const;
};

// Every position at which the PC keyboard has a key that goes to the BIOS's
// buffer (not the shift keys, the locks, Print Screen or Pause).
[[nodiscard]] std::span<const KeyPosition> keyPositions();

// The PC key at a USB usage's position, if the PC keyboard has one there.
[[nodiscard]] std::optional<PcKey> pcKeyAtUsage(unsigned usage);
// The PC key at the position a KeyboardEvent.code names.
[[nodiscard]] std::optional<PcKey> pcKeyOfCode(std::string_view code);

}  // namespace selfshow
