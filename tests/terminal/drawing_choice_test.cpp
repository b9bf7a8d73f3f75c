/*
 * Checks which drawing mode is picked from a terminal's replies and a colour hint, and that the
 * replies count as complete once the device attributes have ended.
 */
#include "hosts/terminal/drawing_choice.h"

#include <gtest/gtest.h>

namespace selfshow {
namespace {

struct ChoiceCase {
  std::string_view answers;
  std::string_view colorTerm;
  Drawing expected;
};

TEST(DrawingChoice, TakesTheBestTheTerminalOffers) {
  // The best offer wins in the order Kitty, Sixel, half blocks, colour cube, so the first row
  // gives Kitty although it also names truecolor.
  const ChoiceCase cases[] = {
      {"\x1b_Gi=31;OK\x1b\\\x1b[?62;c", "truecolor", Drawing::Kitty},
      {"\x1b[?63;1;2;4;6;9;15;16;22;28c", "", Drawing::Sixel},  // xterm -ti vt340
      {"\x1b[?65;4;6;18;22c", "truecolor", Drawing::Sixel},
      {"\x1b[?64;14;22c", "truecolor", Drawing::HalfBlocks},  // 14 is not 4
      {"\x1b[?1;2c", "24bit", Drawing::HalfBlocks},
      {"\x1b[?1;2c", "", Drawing::ColorCube},
      {"", "truecolor", Drawing::HalfBlocks},  // no answer in time
      {"", "", Drawing::ColorCube},
      {"\x1b_Gi=31;ENOTSUPPORTED\x1b\\\x1b[?62;c", "", Drawing::ColorCube},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.answers)));
    EXPECT_EQ(chooseDrawing(c.answers, c.colorTerm), c.expected);
  }
}

TEST(DrawingChoice, KnowsTheAnswersAreInOnceTheDeviceAttributesCame) {
  EXPECT_TRUE(holdsDeviceAttributes("\x1b_Gi=31;OK\x1b\\\x1b[?62;c"));
  EXPECT_TRUE(holdsDeviceAttributes("\x1b[?1;2c"));
  EXPECT_FALSE(holdsDeviceAttributes("\x1b_Gi=31;OK\x1b\\"));
  // The attributes count once their closing c is in; this reply breaks off before it.
  EXPECT_FALSE(holdsDeviceAttributes("\x1b[?62;4"));
}

}  // namespace
}  // namespace selfshow
