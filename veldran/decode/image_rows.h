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

// What a decoding may hold at once: the image it builds and its decoder's own
// buffers. With the rest of veldran it keeps any input under 256 MiB; the
// largest image veldran keeps unshrunk (65535×959, 240 MiB) leaves a few
// megabytes beside it, so a decoder that needs more than that is refused
// before it takes them.
inline constexpr std::uint64_t kMostDecodingBytes = std::uint64_t{244} << 20;

// The order a decoder puts its rows in: one after another (either way up),
// or in interlaced passes, each pass over the whole image, so that every
// block row waits for the last pass.
enum class RowOrder { inBands, interlaced };

// Where a decoder puts its pixels, a row (or the pixels of an interlaced
// pass's row) at a time, in any order, each pixel once. They are shrunk by
// shrinkFactor() as they come, each block of factor × factor pixels (fewer
// at the right and bottom edges) averaged in linear light and weighted by
// alpha, so the whole image is never held at its full size; at a factor of
// 1 they are kept as they are. Each block goes straight to its place in the
// image turned as its EXIF orientation says, so the image is never copied
// to be turned.
class ImageRows {
 public:
  // Refuses (bad input) an image whose shrunk pixels and the sums waiting
  // for its rows would take more than kMostDecodingBytes.
  ImageRows(int width, int height, RowOrder order = RowOrder::inBands, int orientation = 1);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

  // The bytes the shrunk image of a width × height one takes.
  [[nodiscard]] static std::uint64_t imageBytes(std::uint64_t width, std::uint64_t height);

  // The pixels of row `y` at columns first, first + step, first + 2 step...
  // (as stored, before the orientation turns them).
  void put(int y, std::span<const Rgba8> pixels, int first = 0, int step = 1);

  // The image, shrunk and turned upright. Pixels never put are transparent.
  [[nodiscard]] RgbaImage take() &&;

 private:
  struct Pending {
    std::vector<float> sums;  // per block: red, green, blue (linear, times alpha), alpha
    std::size_t pixels = 0;   // how many of the block row's pixels are in
  };
  void finishBlockRow(std::size_t blockRow);
  // Where the stored block (x, y) goes in the turned image.
  [[nodiscard]] std::size_t placeOf(int x, int y) const;

  int width_, height_, factor_, orientation_;
  int blocksWide_, blocksHigh_;  // as stored
  RgbaImage image_;
  std::vector<Pending> pending_;  // per block row, while it is being filled
};

}  // namespace selfshow::veldran
