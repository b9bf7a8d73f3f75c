#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "veldran/core/rgba_image.h"

namespace selfshow::veldran {

// The whole factor an image of this size is shrunk by as it is decoded: the
// largest that keeps it at least twice the screen's 320×240 either way up.
// That is more than the resize to the screen can tell from the whole image,
// and a photograph of 100 megapixels then costs a few megabytes.
[[nodiscard]] int shrinkFactor(std::uint64_t width, std::uint64_t height);

// Where a decoder puts its pixels, a row (or the pixels of an interlaced
// pass's row) at a time, in any order, each pixel once. They are shrunk by
// shrinkFactor() as they come, each block of factor × factor pixels (fewer
// at the right and bottom edges) averaged in linear light and weighted by
// alpha, so the whole image is never held at its full size; at a factor of
// 1 they are kept as they are.
class ImageRows {
 public:
  ImageRows(int width, int height);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

  // The pixels of row `y` at columns first, first + step, first + 2 step...
  void put(int y, std::span<const Rgba8> pixels, int first = 0, int step = 1);

  // The image, shrunk. Pixels never put are transparent.
  [[nodiscard]] RgbaImage take() &&;

 private:
  struct Pending {
    std::vector<float> sums;  // per block: red, green, blue (linear, times alpha), alpha
    std::size_t pixels = 0;   // how many of the block row's pixels are in
  };
  void finishBlockRow(std::size_t blockRow);

  int width_, height_, factor_;
  RgbaImage image_;
  std::vector<Pending> pending_;  // per block row, while it is being filled
};

}  // namespace selfshow::veldran
