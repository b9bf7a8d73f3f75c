/*
 * Works out where a picture goes on the 320×200 screen, whose pixels are taller than wide, by
 * measuring against 320×240 square pixels. Contain shrinks the target rectangle and keeps the
 * whole source; cover keeps the full target and trims the source, in fractions of its size;
 * stretch leaves both at their defaults. Both source sizes must be above zero, as they are
 * divisors.
 */
#include "veldran/vga_geometry.h"

#include <algorithm>
#include <cmath>

namespace selfshow::veldran {

Placement placeOnScreen(int sourceWidth, int sourceHeight, Fit fit) {
  Placement placement;
  if (fit == Fit::stretch) return placement;
  const double w = sourceWidth;
  const double h = sourceHeight;
  const double widthScale = kVgaWidth / w;
  const double heightScale = kSquarePixelHeight / h;
  if (fit == Fit::contain) {
    // Scaled to fit 320×240, then squashed by 200/240; never less than a pixel.
    const double scale = std::min(widthScale, heightScale);
    // A 640×640 source has scale 0.375 and becomes 240×200, placed at x 40, y 0.
    placement.width = std::clamp(static_cast<int>(std::lround(w * scale)), 1, kVgaWidth);
    placement.height =
        std::clamp(static_cast<int>(std::lround(h * scale * kVgaHeight / kSquarePixelHeight)), 1, kVgaHeight);
    placement.x = (kVgaWidth - placement.width) / 2;
    placement.y = (kVgaHeight - placement.height) / 2;
    return placement;
  }
  // cover: the centre of the source that, scaled, fills 320×240 exactly.
  const double scale = std::max(widthScale, heightScale);
  // For 640×640 the scale is 0.5: the full width is kept and 0.75 of the height, from 0.125 to
  // 0.875. The cap at 1 stops rounding from pushing an edge outside the source.
  const double keptWidth = std::min(1.0, kVgaWidth / scale / w);
  const double keptHeight = std::min(1.0, kSquarePixelHeight / scale / h);
  placement.sourceLeft = (1 - keptWidth) / 2;
  placement.sourceRight = placement.sourceLeft + keptWidth;
  placement.sourceTop = (1 - keptHeight) / 2;
  placement.sourceBottom = placement.sourceTop + keptHeight;
  return placement;
}

}  // namespace selfshow::veldran
