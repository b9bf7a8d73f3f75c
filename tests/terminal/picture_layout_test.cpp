#include "hosts/terminal/picture_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace selfshow {
namespace {

struct LayoutCase {
  Drawing drawing;
  TerminalSize size;
  PictureLayout expected;
};

TEST(PictureLayout, PutsThe4By3PictureInTheMiddleOfTheTerminal) {
  const LayoutCase cases[] = {
      // No pixel size: cells twice as tall as wide; 64×48 dots are 4:3.
      {Drawing::HalfBlocks, {80, 24, 0, 0}, {8, 0, 64, 24, 0, 0}},
      {Drawing::ColorCube, {80, 60, 0, 0}, {0, 15, 80, 30, 0, 0}},
      // xterm's 6×13 cells.
      {Drawing::HalfBlocks, {80, 24, 484, 316}, {5, 0, 69, 24, 0, 0}},
      // Sixel keeps off the last row, which would scroll, and draws pixels.
      {Drawing::Sixel, {80, 24, 484, 316}, {6, 0, 67, 23, 399, 299, 6, 13}},
      // kitty's 9×18 cells: it scales the picture, in its own pixels, to the
      // cells that hold it.
      {Drawing::Kitty, {71, 22, 639, 396}, {6, 0, 59, 22, 528, 396, 9, 18}},
      {Drawing::HalfBlocks, {0, 0, 0, 0}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << static_cast<int>(c.drawing) << " " << c.size.columns << "x" << c.size.rows);
    EXPECT_EQ(layOutPicture(c.drawing, c.size), c.expected);
  }
}

// A terminal that says it is larger than any screen gets the picture at the
// largest screen's size, centred, so that a frame's cost stays bounded.
TEST(PictureLayout, BoundsThePictureOnATerminalLargerThanAnyScreen) {
  for (const Drawing drawing : {Drawing::Kitty, Drawing::Sixel, Drawing::HalfBlocks, Drawing::ColorCube}) {
    for (const TerminalSize size : {TerminalSize{65535, 65535, 0, 0}, TerminalSize{65535, 65535, 65535, 65535},
                                    TerminalSize{10000, 10000, 80000, 160000}}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(drawing) << " " << size.widthPx);
      const PictureLayout layout = layOutPicture(drawing, size);
      EXPECT_GT(layout.columns, 0);
      EXPECT_LE(layout.columns, kLargestScreen.columns);
      EXPECT_LE(layout.rows, kLargestScreen.rows);
      EXPECT_LE(layout.widthPx, kLargestScreen.widthPx);
      EXPECT_LE(layout.heightPx, kLargestScreen.heightPx);
      EXPECT_LE(std::abs(size.columns - layout.columns - 2 * layout.column), 1);
      EXPECT_LE(std::abs(size.rows - (drawing == Drawing::Sixel ? 1 : 0) - layout.rows - 2 * layout.row), 1);
    }
  }
}

// Over many sizes: inside the terminal, centred to a cell, and 4:3 to within
// half a cell each way (a pixel for sixel).
TEST(PictureLayout, StaysInsideTheTerminalAt4By3) {
  for (int columns = 10; columns <= 300; columns += 7) {
    for (int rows = 5; rows <= 100; rows += 3) {
      const TerminalSize cells{columns, rows, 0, 0};
      const PictureLayout half = layOutPicture(Drawing::HalfBlocks, cells);
      EXPECT_LE(half.column + half.columns, columns);
      EXPECT_LE(half.row + half.rows, rows);
      EXPECT_LE(std::abs(2 * (columns - half.columns - 2 * half.column)), 2);
      // Each dot is as tall as wide: columns : 2 × rows is 4:3.
      EXPECT_LE(std::abs(3 * half.columns - 4 * 2 * half.rows), 6) << columns << "x" << rows;

      const TerminalSize pixels{columns, rows, columns * 9, rows * 19};
      const PictureLayout sixel = layOutPicture(Drawing::Sixel, pixels);
      EXPECT_LE(sixel.column * 9 + sixel.widthPx, columns * 9);
      EXPECT_LE(sixel.row + sixel.rows, rows - 1) << "the last row is left free";
      EXPECT_LE(std::abs(sixel.widthPx * 3 - sixel.heightPx * 4), 4);
    }
  }
}

}  // namespace
}  // namespace selfshow
