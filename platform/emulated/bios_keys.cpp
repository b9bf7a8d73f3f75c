#include "platform/emulated/bios_keys.h"

#include <algorithm>
#include <array>

#include "platform/emulated/key_buffer.h"

namespace selfshow {

namespace {

// A key's four words: alone, with Shift, with Ctrl, with Alt; 0 where the
// BIOS buffers nothing. The combinations the 84-key keyboard did not have are
// marked for the old read calls to drop: a scan code above 84h, or character
// F0h (which the 101-key calls give as 00h). For the keypad, the Shift column holds what it types
// with Num Lock on.
using Words = std::array<std::uint16_t, 4>;
struct KeyWords {
  std::uint8_t scanCode;
  Words words;
};

// clang-format off
constexpr std::array<KeyWords, 79> kMainBlock = {{
    {0x01, {0x011B, 0x011B, 0x011B, 0x01F0}},  // Esc
    {0x02, {0x0231, 0x0221, 0x0000, 0x7800}},  // 1 !
    {0x03, {0x0332, 0x0340, 0x0300, 0x7900}},  // 2 @, Ctrl gives NUL
    {0x04, {0x0433, 0x0423, 0x0000, 0x7A00}},  // 3 #
    {0x05, {0x0534, 0x0524, 0x0000, 0x7B00}},  // 4 $
    {0x06, {0x0635, 0x0625, 0x0000, 0x7C00}},  // 5 %
    {0x07, {0x0736, 0x075E, 0x071E, 0x7D00}},  // 6 ^
    {0x08, {0x0837, 0x0826, 0x0000, 0x7E00}},  // 7 &
    {0x09, {0x0938, 0x092A, 0x0000, 0x7F00}},  // 8 *
    {0x0A, {0x0A39, 0x0A28, 0x0000, 0x8000}},  // 9 (
    {0x0B, {0x0B30, 0x0B29, 0x0000, 0x8100}},  // 0 )
    {0x0C, {0x0C2D, 0x0C5F, 0x0C1F, 0x8200}},  // - _
    {0x0D, {0x0D3D, 0x0D2B, 0x0000, 0x8300}},  // = +
    {0x0E, {0x0E08, 0x0E08, 0x0E7F, 0x0EF0}},  // Backspace
    {0x0F, {0x0F09, 0x0F00, 0x9400, 0xA500}},  // Tab
    {0x10, {0x1071, 0x1051, 0x1011, 0x1000}},  // q
    {0x11, {0x1177, 0x1157, 0x1117, 0x1100}},  // w
    {0x12, {0x1265, 0x1245, 0x1205, 0x1200}},  // e
    {0x13, {0x1372, 0x1352, 0x1312, 0x1300}},  // r
    {0x14, {0x1474, 0x1454, 0x1414, 0x1400}},  // t
    {0x15, {0x1579, 0x1559, 0x1519, 0x1500}},  // y
    {0x16, {0x1675, 0x1655, 0x1615, 0x1600}},  // u
    {0x17, {0x1769, 0x1749, 0x1709, 0x1700}},  // i
    {0x18, {0x186F, 0x184F, 0x180F, 0x1800}},  // o
    {0x19, {0x1970, 0x1950, 0x1910, 0x1900}},  // p
    {0x1A, {0x1A5B, 0x1A7B, 0x1A1B, 0x1AF0}},  // [ {
    {0x1B, {0x1B5D, 0x1B7D, 0x1B1D, 0x1BF0}},  // ] }
    {0x1C, {0x1C0D, 0x1C0D, 0x1C0A, 0x1CF0}},  // Enter
    {0x1E, {0x1E61, 0x1E41, 0x1E01, 0x1E00}},  // a
    {0x1F, {0x1F73, 0x1F53, 0x1F13, 0x1F00}},  // s
    {0x20, {0x2064, 0x2044, 0x2004, 0x2000}},  // d
    {0x21, {0x2166, 0x2146, 0x2106, 0x2100}},  // f
    {0x22, {0x2267, 0x2247, 0x2207, 0x2200}},  // g
    {0x23, {0x2368, 0x2348, 0x2308, 0x2300}},  // h
    {0x24, {0x246A, 0x244A, 0x240A, 0x2400}},  // j
    {0x25, {0x256B, 0x254B, 0x250B, 0x2500}},  // k
    {0x26, {0x266C, 0x264C, 0x260C, 0x2600}},  // l
    {0x27, {0x273B, 0x273A, 0x0000, 0x27F0}},  // ; :
    {0x28, {0x2827, 0x2822, 0x0000, 0x28F0}},  // ' "
    {0x29, {0x2960, 0x297E, 0x0000, 0x29F0}},  // ` ~
    {0x2B, {0x2B5C, 0x2B7C, 0x2B1C, 0x2BF0}},  // \ |
    {0x2C, {0x2C7A, 0x2C5A, 0x2C1A, 0x2C00}},  // z
    {0x2D, {0x2D78, 0x2D58, 0x2D18, 0x2D00}},  // x
    {0x2E, {0x2E63, 0x2E43, 0x2E03, 0x2E00}},  // c
    {0x2F, {0x2F76, 0x2F56, 0x2F16, 0x2F00}},  // v
    {0x30, {0x3062, 0x3042, 0x3002, 0x3000}},  // b
    {0x31, {0x316E, 0x314E, 0x310E, 0x3100}},  // n
    {0x32, {0x326D, 0x324D, 0x320D, 0x3200}},  // m
    {0x33, {0x332C, 0x333C, 0x0000, 0x33F0}},  // , <
    {0x34, {0x342E, 0x343E, 0x0000, 0x34F0}},  // . >
    {0x35, {0x352F, 0x353F, 0x0000, 0x35F0}},  // / ?
    {0x37, {0x372A, 0x372A, 0x9600, 0x37F0}},  // keypad *
    {0x39, {0x3920, 0x3920, 0x3920, 0x3920}},  // space
    {0x3B, {0x3B00, 0x5400, 0x5E00, 0x6800}},  // F1
    {0x3C, {0x3C00, 0x5500, 0x5F00, 0x6900}},  // F2
    {0x3D, {0x3D00, 0x5600, 0x6000, 0x6A00}},  // F3
    {0x3E, {0x3E00, 0x5700, 0x6100, 0x6B00}},  // F4
    {0x3F, {0x3F00, 0x5800, 0x6200, 0x6C00}},  // F5
    {0x40, {0x4000, 0x5900, 0x6300, 0x6D00}},  // F6
    {0x41, {0x4100, 0x5A00, 0x6400, 0x6E00}},  // F7
    {0x42, {0x4200, 0x5B00, 0x6500, 0x6F00}},  // F8
    {0x43, {0x4300, 0x5C00, 0x6600, 0x7000}},  // F9
    {0x44, {0x4400, 0x5D00, 0x6700, 0x7100}},  // F10
    {0x47, {0x4700, 0x4737, 0x7700, 0x0000}},  // keypad 7 Home
    {0x48, {0x4800, 0x4838, 0x8D00, 0x0000}},  // keypad 8 Up
    {0x49, {0x4900, 0x4939, 0x8400, 0x0000}},  // keypad 9 PgUp
    {0x4A, {0x4A2D, 0x4A2D, 0x8E00, 0x4AF0}},  // keypad -
    {0x4B, {0x4B00, 0x4B34, 0x7300, 0x0000}},  // keypad 4 Left
    {0x4C, {0x4CF0, 0x4C35, 0x8F00, 0x0000}},  // keypad 5
    {0x4D, {0x4D00, 0x4D36, 0x7400, 0x0000}},  // keypad 6 Right
    {0x4E, {0x4E2B, 0x4E2B, 0x9000, 0x4EF0}},  // keypad +
    {0x4F, {0x4F00, 0x4F31, 0x7500, 0x0000}},  // keypad 1 End
    {0x50, {0x5000, 0x5032, 0x9100, 0x0000}},  // keypad 2 Down
    {0x51, {0x5100, 0x5133, 0x7600, 0x0000}},  // keypad 3 PgDn
    {0x52, {0x5200, 0x5230, 0x9200, 0x0000}},  // keypad 0 Ins
    {0x53, {0x5300, 0x532E, 0x9300, 0x0000}},  // keypad . Del
    {0x56, {0x565C, 0x567C, 0x0000, 0x0000}},  // the key beside the left Shift of a 102-key keyboard
    {0x57, {0x8500, 0x8700, 0x8900, 0x8B00}},  // F11
    {0x58, {0x8600, 0x8800, 0x8A00, 0x8C00}},  // F12
}};

// The E0h keys: the same words whatever Num Lock and Shift say. The grey
// cursor block carries E0h as its character, keypad Enter and / carry it as
// their scan code, so that a program can tell them from the keypad's.
constexpr std::array<KeyWords, 12> kGreyKeys = {{
    {0x1C, {0xE00D, 0xE00D, 0xE00A, 0xA600}},  // keypad Enter
    {0x35, {0xE02F, 0xE02F, 0x9500, 0xA400}},  // keypad /
    {0x47, {0x47E0, 0x47E0, 0x77E0, 0x9700}},  // Home
    {0x48, {0x48E0, 0x48E0, 0x8DE0, 0x9800}},  // Up
    {0x49, {0x49E0, 0x49E0, 0x84E0, 0x9900}},  // PgUp
    {0x4B, {0x4BE0, 0x4BE0, 0x73E0, 0x9B00}},  // Left
    {0x4D, {0x4DE0, 0x4DE0, 0x74E0, 0x9D00}},  // Right
    {0x4F, {0x4FE0, 0x4FE0, 0x75E0, 0x9F00}},  // End
    {0x50, {0x50E0, 0x50E0, 0x91E0, 0xA000}},  // Down
    {0x51, {0x51E0, 0x51E0, 0x76E0, 0xA100}},  // PgDn
    {0x52, {0x52E0, 0x52E0, 0x92E0, 0xA200}},  // Insert
    {0x53, {0x53E0, 0x53E0, 0x93E0, 0xA300}},  // Delete
}};
// clang-format on

// The main block's words at their scan codes, taken from its table: a key's
// are found by index, and the program carries no scan codes beside them.
constexpr std::size_t kMainScanCodes = [] {
  std::size_t codes = 0;
  for (const KeyWords& k : kMainBlock) codes = std::max<std::size_t>(codes, k.scanCode + 1U);
  return codes;
}();
constexpr std::array<Words, kMainScanCodes> kMainWords = [] {
  std::array<Words, kMainScanCodes> words{};
  for (const KeyWords& k : kMainBlock) words.at(k.scanCode) = k.words;
  return words;
}();
constexpr Words kNoWords{};  // a key that buffers nothing

const Words& wordsOf(PcKey key) {
  if (!key.extended) return key.scanCode < kMainWords.size() ? kMainWords[key.scanCode] : kNoWords;
  for (const KeyWords& k : kGreyKeys) {
    if (k.scanCode == key.scanCode) return k.words;
  }
  return kNoWords;
}

enum Column : std::size_t { kAlone, kShifted, kWithCtrl, kWithAlt };

constexpr std::uint8_t kLastClassicScanCode = 0x84;  // Ctrl+PgUp, the 84-key keyboard's last code
constexpr std::uint8_t kEnhancedMark = 0xF0;
constexpr std::uint8_t kGreyPrefix = 0xE0;

bool isLetter(std::uint16_t word) {
  const auto character = word & 0xFF;
  return character >= 'a' && character <= 'z';
}

// The keypad's digit keys, which Num Lock turns from a cursor block into digits.
bool isKeypadDigit(PcKey key) {
  return !key.extended && key.scanCode >= 0x47 && key.scanCode <= 0x53 && key.scanCode != 0x4A && key.scanCode != 0x4E;
}

}  // namespace

std::optional<std::uint16_t> biosKeyWord(PcKey key, ShiftState state) {
  const Words& words = wordsOf(key);
  Column column = state.shift ? kShifted : kAlone;
  if (state.alt) {
    column = kWithAlt;
  } else if (state.ctrl) {
    column = kWithCtrl;
  } else if (isKeypadDigit(key)) {
    column = state.numLock != state.shift ? kShifted : kAlone;  // Shift turns Num Lock round
  } else if (isLetter(words[kAlone])) {
    column = state.capsLock != state.shift ? kShifted : kAlone;  // and Caps Lock round for letters
  }
  const std::uint16_t word = words[column];
  if (word == 0) return std::nullopt;
  return word;
}

std::optional<std::uint16_t> classicCallWord(std::uint16_t stored) {
  const auto scanCode = static_cast<std::uint8_t>(stored >> 8);
  const auto character = static_cast<std::uint8_t>(stored & 0xFF);
  // Keypad Enter and / lose the scan code that told them from the main
  // block's; the grey cursor keys, the character that told them from the
  // keypad's.
  if (scanCode == kGreyPrefix) return keyCode(character == '/' ? 0x35 : 0x1C, character);
  if (scanCode > kLastClassicScanCode || (character == kEnhancedMark && scanCode != 0)) return std::nullopt;
  if (character == kGreyPrefix && scanCode != 0) return keyCode(scanCode, 0);
  return stored;
}

std::uint16_t enhancedCallWord(std::uint16_t stored) {
  const auto scanCode = static_cast<std::uint8_t>(stored >> 8);
  const auto character = static_cast<std::uint8_t>(stored & 0xFF);
  if (character == kEnhancedMark && scanCode != 0) return keyCode(scanCode, 0);
  return stored;
}

bool isTypingKey(PcKey key) {
  // The keypad (37h and from 47h on) types the same whatever the layout.
  const bool keypad = key.scanCode == 0x37 || (key.scanCode >= 0x47 && key.scanCode <= 0x53);
  if (key.extended || keypad) return false;
  const auto character = wordsOf(key)[kAlone] & 0xFF;
  return character >= 0x20 && character < 0x7F;
}

}  // namespace selfshow
