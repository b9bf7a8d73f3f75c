#include "hosts/shared/screen_geometry.h"

#include <algorithm>

namespace selfshow {

namespace {

constexpr int kShownWidth = 4;  // the picture's shape on a VGA monitor
constexpr int kShownHeight = 3;

// The smallest whole factor that takes `source` to at least `target`, within
// `limit` (0: none).
int upscaleFactor(int source, int target, int limit) {
  int factor = std::max(1, (target + source - 1) / source);
  if (limit > 0) factor = std::clamp(limit / source, 1, factor);
  return factor;
}

}  // namespace

ScreenGeometry fitPicture(int outputWidth, int outputHeight, int maxTextureSide) {
  ScreenGeometry g;
  if (outputWidth <= 0 || outputHeight <= 0) return g;
  // As wide as the output, unless that makes it taller than the output.
  int width = outputWidth;
  int height = (outputWidth * kShownHeight + kShownWidth / 2) / kShownWidth;
  if (height > outputHeight) {
    height = outputHeight;
    width = std::min(outputWidth, (outputHeight * kShownWidth + kShownHeight / 2) / kShownHeight);
  }
  g.picture = PixelRect{(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
  g.upscaleX = upscaleFactor(kPictureWidth, width, maxTextureSide);
  g.upscaleY = upscaleFactor(kPictureHeight, height, maxTextureSide);
  return g;
}

WindowSize windowedSize(int desktopWidth, int desktopHeight) {
  // The picture at 4:3 with square pixels.
  constexpr int kUnitWidth = kPictureWidth;
  constexpr int kUnitHeight = kPictureWidth * 3 / 4;
  // Leave a margin for the desktop's panels and the window's frame.
  const int room = std::min(desktopWidth * 9 / 10 / kUnitWidth, desktopHeight * 9 / 10 / kUnitHeight);
  const int factor = std::max(1, room);
  return WindowSize{kUnitWidth * factor, kUnitHeight * factor};
}

}  // namespace selfshow
