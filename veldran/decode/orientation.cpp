/*
 * Builds the turned image by walking the output in row order and fetching each pixel from its
 * stored place, so pixels can simply be appended.
 */
#include "veldran/decode/orientation.h"

#include <utility>

namespace selfshow::veldran {

RgbaImage orient(RgbaImage image, int orientation) {
  // 1 and values out of range leave the image as stored.
  if (orientation < 2 || orientation > 8) return image;
  const int w = image.width;
  const int h = image.height;
  // 5 to 8 swap rows and columns, so width and height trade places.
  const bool sideways = orientation >= 5;
  RgbaImage out{sideways ? h : w, sideways ? w : h, {}};
  out.pixels.reserve(image.pixels.size());
  // For each shown pixel (x, y), the stored pixel it comes from.
  auto source = [&](int x, int y) -> std::pair<int, int> {
    switch (orientation) {
      case 2:
        return {w - 1 - x, y};
      case 3:
        return {w - 1 - x, h - 1 - y};
      case 4:
        return {x, h - 1 - y};
      case 5:
        return {y, x};
      // Stored 4 × 3, shown 3 × 4: the shown top right (2, 0) comes from the stored top left (0,
      // 0), a clockwise quarter turn.
      case 6:
        return {y, h - 1 - x};
      case 7:
        return {w - 1 - y, h - 1 - x};
      default:
        return {w - 1 - y, x};  // 8
    }
  };
  for (int y = 0; y < out.height; ++y) {
    for (int x = 0; x < out.width; ++x) {
      const auto [sx, sy] = source(x, y);
      out.pixels.push_back(
          image.pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(sx)]);
    }
  }
  return out;
}

}  // namespace selfshow::veldran
