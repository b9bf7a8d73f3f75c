/*
 * Builds, at compile time, one list that ties each USB usage code to a PC key and a browser key
 * name, then splits it into two parallel tables joined by index. Lookups by usage or by name walk
 * the positions table from the start and return the key of the first match, or nothing. Only the
 * name lookup goes on through the index into the names. The tables are constant, so there is no
 * set-up call and any thread may read them.
 */
#include "hosts/shared/key_positions.h"

#include <array>

namespace selfshow {

namespace {

// An entry of the list below: the position with its name.
struct NamedPosition {
  std::uint8_t usage = 0;
  PcKey key;
  // The longest names, such as "NumpadSubtract", have 14 letters and with their NUL fill the array
  // exactly.
  std::array<char, 15> name{};  // NUL-padded
};

// N is deduced from the literal and counts its NUL: "KeyA" gives 5. A name too long for the entry
// therefore stops the build instead of being cut short.
template <std::size_t N>
constexpr NamedPosition position(std::uint8_t usage, const char (&code)[N], PcKey key) {
  static_assert(N <= std::tuple_size_v<decltype(NamedPosition::name)>, "a longer name than the entry holds");
  NamedPosition p{usage, key, {}};
  // Copies the terminating NUL too, which code() relies on to find the name's end.
  for (std::size_t i = 0; i < N; ++i) p.name[i] = code[i];
  return p;
}
template <std::size_t N>
constexpr NamedPosition main(std::uint8_t usage, const char (&code)[N], std::uint8_t scanCode) {
  return position(usage, code, PcKey{scanCode, false});
}
// The same scan code can stand in both groups, and only the flag tells the keys apart: 0x1C is
// Enter from main and NumpadEnter from grey.
template <std::size_t N>
constexpr NamedPosition grey(std::uint8_t usage, const char (&code)[N], std::uint8_t scanCode) {
  return position(usage, code, PcKey{scanCode, true});
}

// clang-format off
constexpr NamedPosition kNamed[] = {
    main(0x04, "KeyA", 0x1E), main(0x05, "KeyB", 0x30), main(0x06, "KeyC", 0x2E), main(0x07, "KeyD", 0x20),
    main(0x08, "KeyE", 0x12), main(0x09, "KeyF", 0x21), main(0x0A, "KeyG", 0x22), main(0x0B, "KeyH", 0x23),
    main(0x0C, "KeyI", 0x17), main(0x0D, "KeyJ", 0x24), main(0x0E, "KeyK", 0x25), main(0x0F, "KeyL", 0x26),
    main(0x10, "KeyM", 0x32), main(0x11, "KeyN", 0x31), main(0x12, "KeyO", 0x18), main(0x13, "KeyP", 0x19),
    main(0x14, "KeyQ", 0x10), main(0x15, "KeyR", 0x13), main(0x16, "KeyS", 0x1F), main(0x17, "KeyT", 0x14),
    main(0x18, "KeyU", 0x16), main(0x19, "KeyV", 0x2F), main(0x1A, "KeyW", 0x11), main(0x1B, "KeyX", 0x2D),
    main(0x1C, "KeyY", 0x15), main(0x1D, "KeyZ", 0x2C),
    main(0x1E, "Digit1", 0x02), main(0x1F, "Digit2", 0x03), main(0x20, "Digit3", 0x04), main(0x21, "Digit4", 0x05),
    main(0x22, "Digit5", 0x06), main(0x23, "Digit6", 0x07), main(0x24, "Digit7", 0x08), main(0x25, "Digit8", 0x09),
    main(0x26, "Digit9", 0x0A), main(0x27, "Digit0", 0x0B),
    main(0x28, "Enter", 0x1C), main(0x29, "Escape", 0x01), main(0x2A, "Backspace", 0x0E), main(0x2B, "Tab", 0x0F),
    main(0x2C, "Space", 0x39), main(0x2D, "Minus", 0x0C), main(0x2E, "Equal", 0x0D),
    main(0x2F, "BracketLeft", 0x1A), main(0x30, "BracketRight", 0x1B), main(0x31, "Backslash", 0x2B),
    // The key left of Enter on a 102-key keyboard: the same place as the US backslash.
    main(0x32, "IntlHash", 0x2B),
    main(0x33, "Semicolon", 0x27), main(0x34, "Quote", 0x28), main(0x35, "Backquote", 0x29),
    main(0x36, "Comma", 0x33), main(0x37, "Period", 0x34), main(0x38, "Slash", 0x35),
    main(0x3A, "F1", 0x3B), main(0x3B, "F2", 0x3C), main(0x3C, "F3", 0x3D), main(0x3D, "F4", 0x3E),
    main(0x3E, "F5", 0x3F), main(0x3F, "F6", 0x40), main(0x40, "F7", 0x41), main(0x41, "F8", 0x42),
    main(0x42, "F9", 0x43), main(0x43, "F10", 0x44), main(0x44, "F11", 0x57), main(0x45, "F12", 0x58),
    grey(0x49, "Insert", 0x52), grey(0x4A, "Home", 0x47), grey(0x4B, "PageUp", 0x49), grey(0x4C, "Delete", 0x53),
    grey(0x4D, "End", 0x4F), grey(0x4E, "PageDown", 0x51), grey(0x4F, "ArrowRight", 0x4D),
    grey(0x50, "ArrowLeft", 0x4B), grey(0x51, "ArrowDown", 0x50), grey(0x52, "ArrowUp", 0x48),
    grey(0x54, "NumpadDivide", 0x35), main(0x55, "NumpadMultiply", 0x37), main(0x56, "NumpadSubtract", 0x4A),
    main(0x57, "NumpadAdd", 0x4E), grey(0x58, "NumpadEnter", 0x1C),
    main(0x59, "Numpad1", 0x4F), main(0x5A, "Numpad2", 0x50), main(0x5B, "Numpad3", 0x51), main(0x5C, "Numpad4", 0x4B),
    main(0x5D, "Numpad5", 0x4C), main(0x5E, "Numpad6", 0x4D), main(0x5F, "Numpad7", 0x47), main(0x60, "Numpad8", 0x48),
    main(0x61, "Numpad9", 0x49), main(0x62, "Numpad0", 0x52), main(0x63, "NumpadDecimal", 0x53),
    // The key beside the left Shift of a 102-key keyboard.
    main(0x64, "IntlBackslash", 0x56),
};
// clang-format on

// The list taken apart, at compile time, into the positions and their names.
constexpr auto kPositions = [] {
  std::array<KeyPosition, std::size(kNamed)> positions{};
  for (std::size_t i = 0; i < positions.size(); ++i) {
    // The index must fit a byte, so the list can hold at most 256 entries.
    positions[i] = {kNamed[i].usage, kNamed[i].key, static_cast<std::uint8_t>(i)};
  }
  return positions;
}();
// Keeps the order of kNamed, as kPositions does; a nameIndex is valid only while both follow the
// same order.
constexpr auto kNames = [] {
  std::array<std::array<char, 15>, std::size(kNamed)> names{};
  for (std::size_t i = 0; i < names.size(); ++i) names[i] = kNamed[i].name;
  return names;
}();

}  // namespace

// The view's length comes from the NUL, so the padding is left out. It points into a static table
// and stays valid for the whole run.
std::string_view KeyPosition::code() const { return kNames[nameIndex].data(); }

std::span<const KeyPosition> keyPositions() { return kPositions; }

// The comparison is made in unsigned, without narrowing the argument: 0x104 finds nothing rather
// than passing for 0x04, KeyA.
std::optional<PcKey> pcKeyAtUsage(unsigned usage) {
  for (const KeyPosition& p : kPositions) {
    if (p.usage == usage) return p.key;
  }
  return std::nullopt;
}

// The match is exact, case included: "Numpad1" gives scan code 0x4F without the mark, "End" the
// same code with it, and "numpad1" nothing.
std::optional<PcKey> pcKeyOfCode(std::string_view code) {
  for (const KeyPosition& p : kPositions) {
    if (p.code() == code) return p.key;
  }
  return std::nullopt;
}

}  // namespace selfshow
