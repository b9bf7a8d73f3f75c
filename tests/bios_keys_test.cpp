#include "platform/emulated/bios_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace selfshow {
namespace {

constexpr PcKey main(std::uint8_t scanCode) { return {scanCode, false}; }
constexpr PcKey grey(std::uint8_t scanCode) { return {scanCode, true}; }

constexpr ShiftState kAlone{};
constexpr ShiftState kShift{.shift = true};
constexpr ShiftState kCtrl{.ctrl = true};
constexpr ShiftState kAlt{.alt = true};
constexpr ShiftState kCaps{.capsLock = true};
constexpr ShiftState kCapsShift{.shift = true, .capsLock = true};
constexpr ShiftState kNum{.numLock = true};
constexpr ShiftState kNumShift{.shift = true, .numLock = true};

struct WordCase {
  const char* name;
  PcKey key;
  ShiftState state;
  std::optional<std::uint16_t> word;
};

TEST(BiosKeys, GivesEachKeyItsWordOnTheUsLayout) {
  const WordCase cases[] = {
      {"a", main(0x1E), kAlone, 0x1E61},
      {"A, shifted", main(0x1E), kShift, 0x1E41},
      {"A, Caps Lock", main(0x1E), kCaps, 0x1E41},
      {"a, Caps Lock and Shift", main(0x1E), kCapsShift, 0x1E61},
      {"1, Caps Lock: not a letter", main(0x02), kCaps, 0x0231},
      {"!", main(0x02), kShift, 0x0221},
      {"space", main(0x39), kAlone, 0x3920},
      {"the key beside the left Shift", main(0x56), kAlone, 0x565C},
      {"Ctrl+A", main(0x1E), kCtrl, 0x1E01},
      {"Ctrl+C is 03h", main(0x2E), kCtrl, 0x2E03},
      {"Ctrl+[", main(0x1A), kCtrl, 0x1A1B},
      {"Ctrl+2 is NUL", main(0x03), kCtrl, 0x0300},
      {"Ctrl+1 is nothing", main(0x02), kCtrl, std::nullopt},
      {"Alt+A", main(0x1E), kAlt, 0x1E00},
      {"Alt+1", main(0x02), kAlt, 0x7800},
      {"Alt+=", main(0x0D), kAlt, 0x8300},
      {"Alt wins over Ctrl", main(0x1E), ShiftState{.ctrl = true, .alt = true}, 0x1E00},
      // Character 0 and a scan code of its own.
      {"Left", grey(0x4B), kAlone, 0x4B00},
      {"Left, Num Lock on", grey(0x4B), kNum, 0x4B00},
      {"Ctrl+Left", grey(0x4B), kCtrl, 0x7300},
      {"Alt+Home", grey(0x47), kAlt, 0x9700},
      {"F1", main(0x3B), kAlone, 0x3B00},
      {"Shift+F1", main(0x3B), kShift, 0x5400},
      {"F11", main(0x57), kAlone, 0x8500},
      {"Alt+F12", main(0x58), kAlt, 0x8C00},
      // The keypad: a cursor block, digits with Num Lock, Shift turning it round.
      {"keypad 4", main(0x4B), kAlone, 0x4B00},
      {"keypad 4, Num Lock on", main(0x4B), kNum, 0x4B34},
      {"keypad 4, Num Lock on, Shift", main(0x4B), kNumShift, 0x4B00},
      {"keypad 4, Shift", main(0x4B), kShift, 0x4B34},
      {"keypad 5", main(0x4C), kAlone, 0x4C00},
      {"keypad -", main(0x4A), kAlone, 0x4A2D},
      {"keypad /", grey(0x35), kAlone, 0x352F},
      {"keypad Enter", grey(0x1C), kAlone, 0x1C0D},
      // Control characters of their own.
      {"Enter", main(0x1C), kAlone, 0x1C0D},
      {"Ctrl+Enter", main(0x1C), kCtrl, 0x1C0A},
      {"Esc", main(0x01), kAlone, 0x011B},
      {"Backspace", main(0x0E), kAlone, 0x0E08},
      {"Tab", main(0x0F), kAlone, 0x0F09},
      {"Shift+Tab", main(0x0F), kShift, 0x0F00},
      // Nothing for the buffer.
      {"left Shift", main(0x2A), kShift, std::nullopt},
      {"Caps Lock", main(0x3A), kAlone, std::nullopt},
      {"no such key", main(0x7F), kAlone, std::nullopt},
      {"no such grey key", grey(0x1E), kAlone, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(biosKeyWord(c.key, c.state), c.word) << c.name;
}

TEST(BiosKeys, TypingKeysAreTheMainBlocksCharacters) {
  for (const PcKey key : {main(0x1E), main(0x02), main(0x0C), main(0x29), main(0x35), main(0x39), main(0x56)}) {
    EXPECT_TRUE(isTypingKey(key)) << int{key.scanCode};
  }
  for (const PcKey key : {main(0x01), main(0x0E), main(0x0F), main(0x1C), main(0x37), main(0x4A), main(0x4B),
                          main(0x3B), grey(0x35), grey(0x4B), main(0x2A)}) {
    EXPECT_FALSE(isTypingKey(key)) << int{key.scanCode} << (key.extended ? " grey" : "");
  }
}

}  // namespace
}  // namespace selfshow
