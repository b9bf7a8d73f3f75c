/*
 * Turns a key press into its BIOS word by trying rules in a fixed order, where the first match
 * wins. The modifiers are reduced to one variant, which picks the column in the tables of extended
 * and control keys. Keys found in neither table go to the Alt or Ctrl rules, which work from the
 * scan code alone. Only a press with neither held uses the character the visitor's layout typed.
 */
#include "hosts/web/bios_keys_stand_in.h"

#include <array>
#include <string>

#include "platform/emulated/cp437.h"
#include "platform/emulated/key_buffer.h"

namespace selfshow {

namespace {

// The values index the word arrays of both tables, so their order must match the columns there.
enum Variant : std::size_t { kPlain, kShift, kCtrl, kAlt };

// Alt outranks Ctrl and Ctrl outranks Shift, so Ctrl+Alt+F1 takes the Alt column.
Variant variantOf(const PcKeyPress& p) {
  if (p.alt) return kAlt;
  if (p.ctrl) return kCtrl;
  if (p.shift) return kShift;
  return kPlain;
}

// Keys that give character 0 and a scan code, plain, with Shift, Ctrl, Alt.
struct ExtendedKey {
  std::uint8_t scanCode;
  // These become the high byte of the word: Shift+F1 finds 0x54 and gives 0x5400.
  std::array<std::uint8_t, 4> word;
};
constexpr std::array<ExtendedKey, 22> kExtendedKeys = {{
    {0x3B, {0x3B, 0x54, 0x5E, 0x68}}, {0x3C, {0x3C, 0x55, 0x5F, 0x69}}, {0x3D, {0x3D, 0x56, 0x60, 0x6A}},
    {0x3E, {0x3E, 0x57, 0x61, 0x6B}}, {0x3F, {0x3F, 0x58, 0x62, 0x6C}}, {0x40, {0x40, 0x59, 0x63, 0x6D}},
    {0x41, {0x41, 0x5A, 0x64, 0x6E}}, {0x42, {0x42, 0x5B, 0x65, 0x6F}}, {0x43, {0x43, 0x5C, 0x66, 0x70}},
    {0x44, {0x44, 0x5D, 0x67, 0x71}}, {0x57, {0x85, 0x87, 0x89, 0x8B}}, {0x58, {0x86, 0x88, 0x8A, 0x8C}},
    {0x47, {0x47, 0x47, 0x77, 0x97}}, {0x48, {0x48, 0x48, 0x8D, 0x98}}, {0x49, {0x49, 0x49, 0x84, 0x99}},
    {0x4B, {0x4B, 0x4B, 0x73, 0x9B}}, {0x4D, {0x4D, 0x4D, 0x74, 0x9D}}, {0x4F, {0x4F, 0x4F, 0x75, 0x9F}},
    {0x50, {0x50, 0x50, 0x91, 0xA0}}, {0x51, {0x51, 0x51, 0x76, 0xA1}}, {0x52, {0x52, 0x52, 0x92, 0xA2}},
    {0x53, {0x53, 0x53, 0x93, 0xA3}},
}};

// Keys whose BIOS word is a control character, plain, with Shift, Ctrl, Alt.
struct ControlKey {
  std::uint8_t scanCode;
  // Whole words, unlike the extended keys' entries, since the low byte varies too: Shift+Tab is
  // 0x0F00, plain Tab 0x0F09.
  std::array<std::uint16_t, 4> word;
};
constexpr std::array<ControlKey, 4> kControlKeys = {{
    {0x01, {0x011B, 0x011B, 0x011B, 0x0100}},
    {0x0E, {0x0E08, 0x0E08, 0x0E7F, 0x0E00}},
    {0x0F, {0x0F09, 0x0F00, 0x9400, 0xA500}},
    {0x1C, {0x1C0D, 0x1C0D, 0x1C0A, 0x1C0D}},
}};

// The letter on a key of the PC's own (US) layout, 0 for the other keys.
char letterAt(std::uint8_t scan) {
  constexpr std::string_view kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  constexpr std::uint8_t kRowStarts[] = {0x10, 0x1E, 0x2C};
  for (std::size_t row = 0; row < 3; ++row) {
    // Each row is a run of consecutive scan codes: 0x2E is 2 past 0x2C, which gives 'c'.
    if (scan >= kRowStarts[row] && scan < kRowStarts[row] + kRows[row].size())
      return kRows[row][scan - kRowStarts[row]];
  }
  return 0;
}

bool onKeypad(std::uint8_t scan) { return scan >= 0x47 && scan <= 0x53; }

// Encodes the character as UTF-8 and searches the code page for the byte with the same encoding; é
// (U+00E9) becomes C3 A9. Nothing comes back when no byte matches.
std::optional<std::uint8_t> cp437Of(char32_t character) {
  std::string utf8;
  if (character < 0x80) {
    utf8 = std::string(1, static_cast<char>(character));
  } else if (character < 0x800) {
    utf8 = {static_cast<char>(0xC0 | (character >> 6)), static_cast<char>(0x80 | (character & 0x3F))};
  } else if (character < 0x10000) {
    utf8 = {static_cast<char>(0xE0 | (character >> 12)), static_cast<char>(0x80 | ((character >> 6) & 0x3F)),
            static_cast<char>(0x80 | (character & 0x3F))};
  } else {
    return std::nullopt;
  }
  for (unsigned byte = 1; byte < 256; ++byte) {
    if (cp437ToUtf8(static_cast<std::uint8_t>(byte)) == utf8) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

std::uint16_t extended(std::uint8_t scan) { return keyCode(scan, 0); }

std::optional<std::uint16_t> ctrlTypingKey(std::uint8_t scan) {
  // Letters give 1 to 26: Ctrl+C is 0x2E with 3, so 0x2E03.
  if (const char letter = letterAt(scan)) return keyCode(scan, static_cast<std::uint8_t>(letter - 'a' + 1));
  switch (scan) {
    case 0x1A:
      return keyCode(scan, 0x1B);
    case 0x2B:
      return keyCode(scan, 0x1C);
    case 0x1B:
      return keyCode(scan, 0x1D);
    case 0x07:
      return keyCode(scan, 0x1E);
    case 0x0C:
      return keyCode(scan, 0x1F);
    case 0x03:
      return extended(0x03);  // the NUL character
    case 0x39:
      return keyCode(scan, ' ');
    default:
      return std::nullopt;
  }
}

std::uint16_t altTypingKey(std::uint8_t scan) {
  // The digit row maps to 0x78 to 0x81: Alt+1 gives 0x7800 and Alt+0, at scan code 0x0B, gives
  // 0x8100.
  if (scan >= 0x02 && scan <= 0x0B) return extended(static_cast<std::uint8_t>(0x78 + scan - 0x02));
  if (scan == 0x0C) return extended(0x82);
  if (scan == 0x0D) return extended(0x83);
  if (scan == 0x39) return keyCode(scan, ' ');
  return extended(scan);
}

}  // namespace

std::optional<std::uint16_t> biosKeyWord(const PcKeyPress& p) {
  const Variant variant = variantOf(p);
  // With NumLock on and no Shift, a keypad key that isn't grey skips the extended table, so that 7
  // at 0x47 gives its digit, 0x4737.
  const bool cursorKey = onKeypad(p.scanCode) && (p.grey || !p.numLock || p.shift);
  for (const auto& e : kExtendedKeys) {
    // The range test applies cursorKey to the keypad's codes alone; function keys match whatever
    // NumLock says.
    if (e.scanCode == p.scanCode && (e.scanCode < 0x47 || e.scanCode > 0x53 || cursorKey)) {
      return extended(e.word[variant]);
    }
  }
  for (const auto& c : kControlKeys) {
    if (c.scanCode == p.scanCode) return c.word[variant];
  }
  if (variant == kAlt) return altTypingKey(p.scanCode);
  if (variant == kCtrl) return ctrlTypingKey(p.scanCode);
  if (p.character == 0) return std::nullopt;
  // The scan code stays that of the position while the character follows the layout: 'z' typed at
  // 0x15 gives 0x157A.
  if (const auto byte = cp437Of(p.character)) return keyCode(p.scanCode, *byte);
  return std::nullopt;
}

}  // namespace selfshow
