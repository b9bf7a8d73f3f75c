#include "hosts/terminal/drawing_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace selfshow {
namespace {

TerminalAnswers answersTo(std::string_view bytes) {
  TerminalAnswers answers;
  for (const char c : bytes) answers.take(static_cast<std::uint8_t>(c));
  return answers;
}

struct ChoiceCase {
  std::string_view answers;
  std::string_view colorTerm;
  std::string_view term;
  Drawing expected;
};

TEST(DrawingChoice, TakesTheBestTheTerminalOffers) {
  const ChoiceCase cases[] = {
      {"\x1b_Gi=31;OK\x1b\\\x1bP1$r38:2:1:2:3m\x1b\\\x1b[?62;c", "", "xterm-kitty", Drawing::Kitty},
      {"\x1b[?63;1;2;4;6;9;15;16;22;28c", "", "xterm", Drawing::Sixel},  // xterm -ti vt340
      {"\x1b[?65;4;6;18;22c", "truecolor", "xterm", Drawing::Sixel},
      {"\x1b[?64;14;22c", "truecolor", "xterm", Drawing::HalfBlocks},  // 14 is not 4
      {"\x1b[?1;2c", "24bit", "xterm", Drawing::HalfBlocks},
      {"\x1b[?1;2c", "", "tmux-256color", Drawing::ColorCube},  // tmux reads back nothing
      {"", "truecolor", "xterm", Drawing::HalfBlocks},          // no answer in time
      {"", "", "xterm", Drawing::ColorCube},
      {"\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?62;c", "", "xterm", Drawing::ColorCube},
      // The colour read back: xterm's and kitty's 24-bit forms, and the
      // palette entry mlterm took instead.
      {"\x1bP1$r0;38:2::1:2:3m\x1b\\\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", "", "xterm", Drawing::HalfBlocks},
      {"\x1bP1$r38;2;1;2;3m\x1b\\\x1b[?62;22c", "", "xterm-256color", Drawing::HalfBlocks},
      {"\x1bP1$r0;38;5;16m\x1b\\\x1b[?63;1;2;3;4;6;7;15;18;22;29c", "", "mlterm", Drawing::Sixel},
      {"\x1bP1$r0;38;5;16m\x1b\\\x1b[?63;1;2c", "", "mlterm", Drawing::ColorCube},
      {"\x1bP0$r\x1b\\\x1b[?62;c", "", "xterm", Drawing::ColorCube},  // "not a valid request"
      // The Linux console: its 16 colours, whatever else is said.
      {"\x1b[?6c", "truecolor", "linux", Drawing::SixteenColors},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.answers)));
    const TerminalAnswers answers = answersTo(c.answers);
    EXPECT_EQ(chooseDrawing(answers, c.colorTerm, c.term), c.expected);
    EXPECT_EQ(answers.complete(), !c.answers.empty());
  }
}

TEST(DrawingChoice, TheLinuxConsoleIsNotAsked) {
  EXPECT_FALSE(terminalIsAsked("linux"));
  EXPECT_TRUE(terminalIsAsked("xterm-256color"));
}

// The answers are read to their end, however long: what follows the device
// attributes is none of theirs, and a string's ESC that begins no ST ends it.
TEST(DrawingChoice, ReadsAnswersOfAnyLengthToTheirEnd) {
  std::string overlong = "\x1b[?62;";
  for (int i = 0; i < 50'000; ++i) overlong += "1;";
  overlong += "4c";
  const TerminalAnswers flood = answersTo(overlong);
  EXPECT_TRUE(flood.complete());
  EXPECT_TRUE(flood.sixelGraphics());

  const std::string longString = "\x1bP" + std::string(100'000, 'x') + "\x1b\\\x1b[?1;2c";
  EXPECT_TRUE(answersTo(longString).complete());

  EXPECT_FALSE(answersTo("\x1b_Gi=31;OK\x1b\\").complete());
  EXPECT_FALSE(answersTo("\x1b[?62;4").complete());
  // A string cut short by the next sequence says nothing.
  const TerminalAnswers cut = answersTo("\x1b_Gi=31;OK\x1b[?62;c");
  EXPECT_TRUE(cut.complete());
  EXPECT_FALSE(cut.kittyGraphics());
}

}  // namespace
}  // namespace selfshow
