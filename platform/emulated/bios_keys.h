#pragma once

#include <cstdint>
#include <optional>

namespace selfshow {

// A key by its position on the PC keyboard: its scan code (set 1), and
// whether it comes with the E0h prefix of the keys the 101-key keyboard
// added (the grey cursor block, keypad Enter and keypad /).
struct PcKey {
  std::uint8_t scanCode = 0;
  bool extended = false;
  friend constexpr bool operator==(const PcKey&, const PcKey&) = default;
};

// The shift keys held and the locks on, as the BIOS keeps them in its flags.
struct ShiftState {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool capsLock = false;
  bool numLock = false;
};

// The word the BIOS's keyboard interrupt puts in the key buffer for a press
// of `key` (scan code high, character low), as it does with no keyboard
// driver loaded: the US layout. Nothing for a key or combination the BIOS
// does not buffer (a shift key, a lock, Ctrl with a key that has no control
// character). Keys with no character give character 0 and a scan code
// (which for Alt, Ctrl and the function keys is a code of its own); the grey
// keys give E0h where the keypad's give 0, and the 101-key keyboard's added
// combinations carry their mark (see classicCallWord).
[[nodiscard]] std::optional<std::uint16_t> biosKeyWord(PcKey key, ShiftState state);

// What the keyboard BIOS's read and key-available calls give for a `stored`
// word: the old calls (00h, 01h), made before the 101-key keyboard, drop
// the keys and combinations it added (nothing) and give its grey keys as the
// keypad's; the 101-key calls (10h, 11h) give every key, as stored but for
// the mark of the added combinations.
[[nodiscard]] std::optional<std::uint16_t> classicCallWord(std::uint16_t stored);
[[nodiscard]] std::uint16_t enhancedCallWord(std::uint16_t stored);

// The keys of the main block that type a character (letters, digits,
// punctuation, the space bar): the ones a keyboard layout gives characters of
// its own to.
[[nodiscard]] bool isTypingKey(PcKey key);

}  // namespace selfshow
