/*
 * Checks the text screen by writing strings to it and reading back its rows and cursor. A write
 * carries on from where the cursor stands, so the tests that need a known start use a new screen
 * or clear it. Row text comes back without the blanks that fill the row.
 */
#include "hosts/shared/text_screen.h"

#include <gtest/gtest.h>

#include <string>

namespace selfshow {
namespace {

TEST(TextScreen, TheConsolesControlCharactersMoveTheCursor) {
  struct Case {
    const char* name;
    std::string text;
    std::string row0, row1;
    int cursorRow, cursorColumn;
  };
  // A backspace moves but erases nothing: in "ab\b\b\bX" the cursor goes 2, 1, 0, 0, then X
  // replaces the a and the b stays.
  const Case cases[] = {
      {"a line end", "ab\ncd", "ab", "cd", 1, 2},
      {"a carriage return overwrites", "abc\rX", "Xbc", "", 0, 1},
      {"a backspace steps back, not past column 0", "ab\b\b\bX", "Xb", "", 0, 1},
      {"a beep changes nothing", "a\ab", "ab", "", 0, 2},
      {"one character a cell, however long its UTF-8", "\xE2\x94\x80\xE2\x94\x80x", "\xE2\x94\x80\xE2\x94\x80x", "", 0,
       3},
      {"a character in the last column wraps", std::string(80, 'x') + "y", std::string(80, 'x'), "y", 1, 1},
  };
  for (const Case& c : cases) {
    TextScreen screen;
    screen.write(c.text);
    EXPECT_EQ(screen.rowText(0), c.row0) << c.name;
    EXPECT_EQ(screen.rowText(1), c.row1) << c.name;
    EXPECT_EQ(screen.cursorRow(), c.cursorRow) << c.name;
    EXPECT_EQ(screen.cursorColumn(), c.cursorColumn) << c.name;
  }
}

TEST(TextScreen, TheBottomRowScrollsTheScreenUpWithABlankRow) {
  TextScreen screen(40);
  for (int line = 0; line < 26; ++line) screen.write("line " + std::to_string(line) + "\n");
  // 26 line ends: the first two lines have gone up and out.
  EXPECT_EQ(screen.rowText(0), "line 2");
  EXPECT_EQ(screen.rowText(23), "line 25");
  EXPECT_EQ(screen.rowText(24), "");
  EXPECT_EQ(screen.at(24, 39), (TextScreen::Cell{U' ', TextScreen::kDefaultAttribute}));
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 0);
}

TEST(TextScreen, ClearingTakesTheModesColumnsAndHomesTheCursor) {
  TextScreen screen;
  screen.write("abc\ndef");
  screen.clear(40);
  EXPECT_EQ(screen.columns(), 40);
  EXPECT_EQ(screen.rowText(0), "");
  EXPECT_EQ(screen.rowText(1), "");
  // The cursor stood at row 1, column 3 before the clear; only from the home position do 40
  // characters fill row 0 exactly.
  screen.write(std::string(40, 'x') + "y");  // wraps at the mode's last column
  EXPECT_EQ(screen.rowText(1), "y");
}

}  // namespace
}  // namespace selfshow
