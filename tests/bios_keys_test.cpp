/*
 * Checks against tables of literal words how a key press becomes a BIOS keyboard word and how each
 * generation of read call then gives that word back. A word holds the scan code in its high byte
 * and the character in its low byte. A key and the shift state first make the stored word, or
 * nothing at all; a second step turns the stored word into the old or the enhanced call's answer.
 * The functions are called directly, with no emulated PC behind them, so the cases can stand in
 * any order.
 */
#include "platform/emulated/bios_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace selfshow {
namespace {

// A scan code alone does not name a key: 4Bh is keypad 4 when made here and Left when made by
// grey, so the tables must pick the right maker.
constexpr PcKey main(std::uint8_t scanCode) { return {scanCode, false}; }
constexpr PcKey grey(std::uint8_t scanCode) { return {scanCode, true}; }

constexpr ShiftState kAlone{};
constexpr ShiftState kShift{.shift = true};
constexpr ShiftState kCtrl{.ctrl = true};
constexpr ShiftState kAlt{.alt = true};
constexpr ShiftState kCaps{.capsLock = true};
// For letters the two cancel out: 1Eh gives 41h with either one alone and 61h with both.
constexpr ShiftState kCapsShift{.shift = true, .capsLock = true};
constexpr ShiftState kNum{.numLock = true};
// On the keypad Shift reverses Num Lock: 4Bh gives the digit, 4B34h, with just one of them on, and
// 4B00h with both or neither.
constexpr ShiftState kNumShift{.shift = true, .numLock = true};

struct WordCase {
  const char* name;
  PcKey key;
  ShiftState state;
  // Empty when the press stores nothing, which is not the same as a word with character 0, such as
  // 0300h for Ctrl+2.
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
      // Character 0 and a scan code of its own; the grey keys E0h.
      {"Left", grey(0x4B), kAlone, 0x4BE0},
      {"Left, Num Lock on", grey(0x4B), kNum, 0x4BE0},
      {"Ctrl+Left", grey(0x4B), kCtrl, 0x73E0},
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
      {"keypad 5, marked as the 101-key keyboard's", main(0x4C), kAlone, 0x4CF0},
      {"keypad -", main(0x4A), kAlone, 0x4A2D},
      {"keypad /", grey(0x35), kAlone, 0xE02F},
      {"keypad Enter", grey(0x1C), kAlone, 0xE00D},
      {"Alt+Backspace, marked as the 101-key keyboard's", main(0x0E), kAlt, 0x0EF0},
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
  // The optional is compared whole, so a key that should store nothing fails on any word, 0000h
  // included.
  for (const auto& c : cases) EXPECT_EQ(biosKeyWord(c.key, c.state), c.word) << c.name;
}

// What each generation of read call makes of a stored word.
TEST(BiosKeys, OldCallsDropTheAddedKeysAndGiveGreyKeysAsTheKeypads) {
  struct CallCase {
    const char* name;
    std::uint16_t stored;
    // Empty when the old call drops the word. A low byte of E0h or F0h is a mark only under a scan
    // code that is not zero: 48E0h reads as 4800h and 0EF0h is dropped, but 00E0h and 00F0h are
    // typed characters and pass unchanged.
    std::optional<std::uint16_t> classic;
    // Equal to the stored word except where the F0h mark is taken off: 0EF0h reads as 0E00h. The
    // E0h of grey keys stays.
    std::uint16_t enhanced;
  };
  const CallCase cases[] = {
      {"a", 0x1E61, 0x1E61, 0x1E61},
      {"Ctrl+PgUp, the last code the old keyboard had", 0x8400, 0x8400, 0x8400},
      {"F11", 0x8500, std::nullopt, 0x8500},
      {"Alt+F12", 0x8C00, std::nullopt, 0x8C00},
      {"Ctrl+Tab", 0x9400, std::nullopt, 0x9400},
      {"Alt+Backspace", 0x0EF0, std::nullopt, 0x0E00},
      {"character F0h typed with Alt and the keypad", 0x00F0, 0x00F0, 0x00F0},
      {"grey Up", 0x48E0, 0x4800, 0x48E0},
      {"Ctrl+grey Up", 0x8DE0, std::nullopt, 0x8DE0},
      {"character E0h typed with Alt and the keypad", 0x00E0, 0x00E0, 0x00E0},
      {"keypad Enter", 0xE00D, 0x1C0D, 0xE00D},
      {"Ctrl+keypad Enter", 0xE00A, 0x1C0A, 0xE00A},
      {"keypad /", 0xE02F, 0x352F, 0xE02F},
      {"the Ctrl-Break entry", 0x0000, 0x0000, 0x0000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(classicCallWord(c.stored), c.classic) << c.name;
    EXPECT_EQ(enhancedCallWord(c.stored), c.enhanced) << c.name;
  }
}

TEST(BiosKeys, TypingKeysAreTheMainBlocksCharacters) {
  // 35h stands in both lists: the main block's / is a typing key and the keypad's grey / is not,
  // so the extended flag has to be looked at too.
  for (const PcKey key : {main(0x1E), main(0x02), main(0x0C), main(0x29), main(0x35), main(0x39), main(0x56)}) {
    // The braces widen the scan code to int, because a std::uint8_t would be streamed as a
    // character.
    EXPECT_TRUE(isTypingKey(key)) << int{key.scanCode};
  }
  // Giving a character is not enough: Esc, Tab, Enter and the keypad's minus all have one in their
  // word, yet are not typing keys.
  for (const PcKey key : {main(0x01), main(0x0E), main(0x0F), main(0x1C), main(0x37), main(0x4A), main(0x4B),
                          main(0x3B), grey(0x35), grey(0x4B), main(0x2A)}) {
    EXPECT_FALSE(isTypingKey(key)) << int{key.scanCode} << (key.extended ? " grey" : "");
  }
}

}  // namespace
}  // namespace selfshow
