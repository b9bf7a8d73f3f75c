#include "hosts/terminal/key_parser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/shared/key_typing.h"
#include "platform/emulated/pc.h"

namespace selfshow {
namespace {

// What a key leaves in the BIOS buffer, and Ctrl-Break apart.
struct Typed {
  bool ctrlBreak = false;
  std::uint16_t word = 0;
};
constexpr Typed word(std::uint16_t code) { return {false, code}; }
constexpr Typed kBreak{true, 0};

// A grey key (the cursor block's) as the BIOS stores it.
Typed grey(std::uint8_t scanCode, ShiftState state = {}) {
  return word(biosKeyWord(PcKey{scanCode, true}, state).value());
}
constexpr ShiftState kCtrl{false, true, false, false, false};
constexpr ShiftState kAlt{false, false, true, false, false};

// What the bytes type into the PC, through the typing every host uses, with
// what a pause after them makes.
std::vector<Typed> keysOf(std::string_view bytes) {
  KeyParser parser;
  KeyTyping typing;
  auto pc = std::make_unique<Pc>();
  std::vector<Typed> keys;
  const auto deliver = [&](const TerminalKey& key) {
    if (key.kind != TerminalKey::Kind::Key) return;
    typing.press(*pc, key.key);
    if (pc->breakFlag) {
      keys.push_back(kBreak);
      pc->breakFlag = false;
      pc->keys.clear();
    }
    while (const auto stored = pc->keys.pop()) keys.push_back(word(*stored));
  };
  for (const char c : bytes) deliver(parser.take(static_cast<std::uint8_t>(c)));
  deliver(parser.expire());
  return keys;
}

std::string printed(const std::vector<Typed>& keys) {
  std::string out;
  for (const auto& key : keys) {
    char text[16];
    std::snprintf(text, sizeof text, key.ctrlBreak ? "break " : "%04X ", key.word);
    out += text;
  }
  return out;
}

struct KeyCase {
  std::string_view bytes;
  std::vector<Typed> keys;
};

TEST(KeyParser, GivesEachKeyTheBiosWordOfItsUsKey) {
  // The zero byte needs an explicit length, because a view made from a bare literal would end
  // before it. "\xc3" and "a" are separate literals because "\xc3a" would be read as one hex
  // escape. Characters with no US key carry scan code 0, as in 0x0082.
  const KeyCase cases[] = {
      {"a", {word(0x1E61)}},
      {"A", {word(0x1E41)}},
      {"*", {word(0x092A)}},  // Shift+8, not the keypad's
      {"+", {word(0x0D2B)}},
      {" ", {word(0x3920)}},
      {"\r", {word(0x1C0D)}},
      {"\t", {word(0x0F09)}},
      {"\x7f", {word(0x0E08)}},  // the terminal's Backspace
      {"\x03", {word(0x2E03)}},  // Ctrl+C is an ordinary key
      {std::string_view("\0", 1), {word(0x0300)}},
      {"\x1c", {kBreak}},         // Ctrl+backslash
      {"\x1b", {word(0x011B)}},   // alone, after the pause
      {"\x1bx", {word(0x2D00)}},  // Alt+x
      {"\x1b\x1b[A", {word(0x011B), grey(0x48)}},
      {"\xc3\xa9", {word(0x0082)}},      // é in code page 437
      {"\xe2\x94\x80", {word(0x00C4)}},  // ─
      {"\xe2\x82\xac", {word(0x003F)}},  // € is not in code page 437
      {"\xc3"
       "a",
       {word(0x1E61)}},  // a character cut short is lost
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(printed(keysOf(c.bytes)), printed(c.keys));
  }
}

TEST(KeyParser, GivesTheWordsOfTheEscapeSequencesOfTheExtendedKeys) {
  // The second parameter is 1 plus the modifiers, with Shift as 1, Alt as 2 and Ctrl as 4: "1;5C"
  // has 5 - 1 = 4, which is Ctrl, and "3;3~" has 2, which is Alt.
  const KeyCase cases[] = {
      {"\x1b[A", {grey(0x48)}},           {"\x1b[B", {grey(0x50)}},     {"\x1b[C", {grey(0x4D)}},
      {"\x1b[D", {grey(0x4B)}},           {"\x1bOA", {grey(0x48)}},     {"\x1b[H", {grey(0x47)}},
      {"\x1b[F", {grey(0x4F)}},           {"\x1b[1~", {grey(0x47)}},    {"\x1b[4~", {grey(0x4F)}},
      {"\x1b[2~", {grey(0x52)}},          {"\x1b[3~", {grey(0x53)}},    {"\x1b[5~", {grey(0x49)}},
      {"\x1b[6~", {grey(0x51)}},          {"\x1bOP", {word(0x3B00)}},   {"\x1bOS", {word(0x3E00)}},
      {"\x1b[11~", {word(0x3B00)}},       {"\x1b[15~", {word(0x3F00)}}, {"\x1b[17~", {word(0x4000)}},
      {"\x1b[21~", {word(0x4400)}},       {"\x1b[23~", {word(0x8500)}}, {"\x1b[24~", {word(0x8600)}},
      {"\x1b[[A", {word(0x3B00)}},        {"\x1b[[E", {word(0x3F00)}},  // the Linux console's F1 and F5
      {"\x1b[1;5C", {grey(0x4D, kCtrl)}},                               // Ctrl+Right
      {"\x1b[1;2Q", {word(0x5500)}},                                    // Shift+F2
      {"\x1b[3;3~", {grey(0x53, kAlt)}},                                // Alt+Delete
      {"\x1b[Z", {word(0x0F00)}},                                       // Shift+Tab
      {"\x1b[99~q", {word(0x1071)}},  // an unknown key is nothing, what follows is read
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(printed(keysOf(c.bytes)), printed(c.keys));
  }
}

TEST(KeyParser, TellsTheAnswerToAStatusRequestApart) {
  KeyParser parser;
  TerminalKey last;
  for (const char c : std::string_view("\x1b[0n")) last = parser.take(static_cast<std::uint8_t>(c));
  EXPECT_EQ(last.kind, TerminalKey::Kind::TerminalReady);
}

TEST(KeyParser, PassesOverTheTerminalsAnswers) {
  EXPECT_EQ(printed(keysOf("\x1b[?62;4c"
                           "\x1b_Gi=31;OK\x1b\\"
                           "\x1bP1$r0;38:2::1:2:3m\x1b\\"
                           "\x1b]11;rgb:0/0/0\x07"
                           "q")),
            printed({word(0x1071)}));
  // However long: an answer past the parser's room is no key either.
  std::string overlong = "\x1b[?62;";
  for (int i = 0; i < 150; ++i) overlong += "1;";
  EXPECT_EQ(printed(keysOf(overlong + "4cq")), printed({word(0x1071)}));
}

TEST(KeyParser, WaitsOnlyWhileASequenceIsOpen) {
  KeyParser parser;
  EXPECT_FALSE(parser.waiting());
  EXPECT_EQ(parser.take(0x1B).kind, TerminalKey::Kind::Nothing);
  EXPECT_TRUE(parser.waiting());
  EXPECT_EQ(parser.take('[').kind, TerminalKey::Kind::Nothing);
  EXPECT_EQ(parser.expire().kind, TerminalKey::Kind::Nothing);  // a sequence cut short is no key
  EXPECT_FALSE(parser.waiting());
}

}  // namespace
}  // namespace selfshow
