#include "hosts/terminal/picture_layout.h"

#include <algorithm>

#include "hosts/shared/screen_geometry.h"

namespace selfshow {

namespace {

// A terminal that gives no pixel size is taken to have cells twice as tall
// as wide, as nearly every font makes them.
constexpr int kAssumedCellWidthPx = 10;
constexpr int kAssumedCellHeightPx = 20;
constexpr int kSmallestCellWidthPx = kLargestScreen.widthPx / kLargestScreen.columns;
constexpr int kSmallestCellHeightPx = kLargestScreen.heightPx / kLargestScreen.rows;

int roundedDivision(int value, int divisor) { return (value + divisor / 2) / divisor; }

}  // namespace

PictureLayout layOutPicture(Drawing drawing, TerminalSize size) {
  PictureLayout layout;
  if (size.columns <= 0 || size.rows <= 0) return layout;
  const bool pixelsKnown = size.widthPx >= size.columns && size.heightPx >= size.rows;
  // Cells no smaller than the smallest font's, in a screen no larger than
  // the largest: a terminal that says it is larger gets the picture at that
  // size.
  const int cellWidth = std::max(pixelsKnown ? size.widthPx / size.columns : kAssumedCellWidthPx, kSmallestCellWidthPx);
  const int cellHeight =
      std::max(pixelsKnown ? size.heightPx / size.rows : kAssumedCellHeightPx, kSmallestCellHeightPx);
  // A sixel image that reaches the last row scrolls the screen up a line.
  const int usableRows = drawing == Drawing::Sixel ? std::max(1, size.rows - 1) : size.rows;
  const PixelRect fitted = fitPicture(std::min(size.columns * cellWidth, kLargestScreen.widthPx),
                                      std::min(usableRows * cellHeight, kLargestScreen.heightPx), 0)
                               .picture;

  if (drawing == Drawing::Sixel || drawing == Drawing::Kitty) {
    layout.widthPx = fitted.width;
    layout.heightPx = fitted.height;
    layout.columns = (fitted.width + cellWidth - 1) / cellWidth;
    layout.rows = (fitted.height + cellHeight - 1) / cellHeight;
    layout.cellWidthPx = cellWidth;
    layout.cellHeightPx = cellHeight;
  } else {
    layout.columns = std::clamp(roundedDivision(fitted.width, cellWidth), 1, size.columns);
    layout.rows = std::clamp(roundedDivision(fitted.height, cellHeight), 1, usableRows);
  }
  layout.column = (size.columns - layout.columns) / 2;
  layout.row = (usableRows - layout.rows) / 2;
  return layout;
}

}  // namespace selfshow
