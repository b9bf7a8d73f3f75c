#include "veldran/fit/vga_geometry.h"

#include <algorithm>
#include <cmath>

namespace selfshow::veldran {

namespace {

// The whole image scaled to fit 320×240 and squashed by 200/240: its size
// in screen pixels, before rounding.
struct ContainedSize {
  double width, height;
};
ContainedSize containedSize(double w, double h) {
  const double scale = std::min(kVgaWidth / w, kSquarePixelHeight / h);
  return {w * scale, h * scale * kVgaHeight / kSquarePixelHeight};
}

}  // namespace

bool vanishesOnScreen(int sourceWidth, int sourceHeight, Fit fit) {
  if (fit != Fit::contain) return false;
  const ContainedSize size = containedSize(sourceWidth, sourceHeight);
  return size.width < 0.5 || size.height < 0.5;
}

Placement placeOnScreen(int sourceWidth, int sourceHeight, Fit fit, Crop crop) {
  Placement placement;
  if (fit == Fit::stretch) return placement;
  const double w = sourceWidth;
  const double h = sourceHeight;
  if (fit == Fit::contain) {
    // Never less than a pixel: what would be is refused (vanishesOnScreen).
    const ContainedSize size = containedSize(w, h);
    placement.width = std::clamp(static_cast<int>(std::lround(size.width)), 1, kVgaWidth);
    placement.height = std::clamp(static_cast<int>(std::lround(size.height)), 1, kVgaHeight);
    placement.x = (kVgaWidth - placement.width) / 2;
    placement.y = (kVgaHeight - placement.height) / 2;
    return placement;
  }
  // cover: the part of the source that, scaled, fills 320×240 exactly, where
  // the crop puts it.
  const double scale = std::max(kVgaWidth / w, kSquarePixelHeight / h);
  const double keptWidth = std::min(1.0, kVgaWidth / scale / w);
  const double keptHeight = std::min(1.0, kSquarePixelHeight / scale / h);
  placement.sourceLeft = (1 - keptWidth) * crop.across;
  placement.sourceRight = placement.sourceLeft + keptWidth;
  placement.sourceTop = (1 - keptHeight) * crop.down;
  placement.sourceBottom = placement.sourceTop + keptHeight;
  return placement;
}

}  // namespace selfshow::veldran
