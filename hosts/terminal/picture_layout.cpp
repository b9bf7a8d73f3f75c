#include "hosts/terminal/picture_layout.h"

#include <algorithm>

#include "hosts/shared/screen_geometry.h"

namespace selfshow {

namespace {

// A terminal that gives no pixel size is taken to have cells twice as tall
// as wide, as nearly every font makes them.
constexpr int kAssumedCellWidthPx = 10;
constexpr int kAssumedCellHeightPx = 20;

int roundedDivision(int value, int divisor) { return (value + divisor / 2) / divisor; }

}  // namespace

PictureLayout layOutPicture(Drawing drawing, TerminalSize size) {
  PictureLayout layout;
  if (size.columns <= 0 || size.rows <= 0) return layout;
  const bool pixelsKnown = size.widthPx >= size.columns && size.heightPx >= size.rows;
  const int cellWidth = pixelsKnown ? size.widthPx / size.columns : kAssumedCellWidthPx;
  const int cellHeight = pixelsKnown ? size.heightPx / size.rows : kAssumedCellHeightPx;
  // A sixel image that reaches the last row scrolls the screen up a line.
  const int usableRows = drawing == Drawing::Sixel ? std::max(1, size.rows - 1) : size.rows;
  // A terminal larger than any screen gets the picture at the largest size.
  const int columns = std::min(size.columns, kLargestScreen.columns);
  const int rows = std::min(usableRows, kLargestScreen.rows);
  const PixelRect fitted = fitPicture(std::min(columns * cellWidth, kLargestScreen.widthPx),
                                      std::min(rows * cellHeight, kLargestScreen.heightPx), 0)
                               .picture;

  if (drawing == Drawing::Sixel) {
    layout.widthPx = fitted.width;
    layout.heightPx = fitted.height;
    layout.columns = (fitted.width + cellWidth - 1) / cellWidth;
    layout.rows = (fitted.height + cellHeight - 1) / cellHeight;
  } else {
    layout.columns = std::clamp(roundedDivision(fitted.width, cellWidth), 1, columns);
    layout.rows = std::clamp(roundedDivision(fitted.height, cellHeight), 1, rows);
  }
  layout.column = (size.columns - layout.columns) / 2;
  layout.row = (usableRows - layout.rows) / 2;
  return layout;
}

}  // namespace selfshow
