#pragma once

#include <SDL_keyboard.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace selfshow {

// What a key press means to the PC. Keys that type a character wait for the
// character the user's layout makes of them (SDL's text input, which follows
// the layout, dead keys and all); the key press gives the scan code of the
// key's position, as a PC keyboard would.
struct KeyMeaning {
  enum class Kind {
    Nothing,           // a modifier alone, or a key the BIOS does not buffer
    Key,               // `code` goes into the key buffer
    AwaitText,         // `code` holds the scan code; the character comes as text
    CtrlBreak,         // Ctrl+Break (Ctrl+Pause)
    ToggleFullscreen,  // Alt+Enter: the display's business, never the PC's
  };
  Kind kind = Kind::Nothing;
  std::uint16_t code = 0;
  friend constexpr bool operator==(const KeyMeaning&, const KeyMeaning&) = default;
};

// The BIOS's view of a key press: Ctrl+letter gives its control code,
// extended keys (function keys, the cursor block, Alt+key and the like)
// character 0 and their scan code, Enter, Esc, Tab and Backspace their control
// characters. The left Alt is Alt; the right one is AltGr, which types.
[[nodiscard]] KeyMeaning meaningOfKeyDown(const SDL_Keysym& key);

// The code page 437 character of one UTF-8 character, if it has one.
[[nodiscard]] std::optional<std::uint8_t> cp437FromUtf8(std::string_view character);

// Calls `type` with the BIOS code of each character of `text` that code page
// 437 has, the first with `scanCode` (the key that typed it), the rest with 0.
template <typename Type>
void forEachTypedKey(std::uint8_t scanCode, std::string_view text, Type type) {
  while (!text.empty()) {
    const auto lead = static_cast<unsigned char>(text.front());
    const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    if (const auto character = cp437FromUtf8(text.substr(0, length))) {
      type(static_cast<std::uint16_t>(scanCode << 8 | *character));
    }
    scanCode = 0;
    text.remove_prefix(std::min(length, text.size()));
  }
}

}  // namespace selfshow
