#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace selfshow::veldran {

// One pixel, 8-bit sRGB with straight (not premultiplied) alpha.
struct Rgba8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;
  friend constexpr bool operator==(Rgba8, Rgba8) = default;
};
static_assert(sizeof(Rgba8) == 4, "pixels are handed to the libraries as RGBA bytes");

// Rows from the top, each from the left.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<Rgba8> pixels;
};

// An image stored as palette indices, kept as such when it is native VGA art.
struct IndexedImage {
  std::vector<Rgba8> palette;
  std::vector<std::uint8_t> indices;
};

// What a decoder gives: the image, shrunk by a whole factor where it is far
// larger than the screen needs (image_rows.h), so its size may be a fraction
// of the file's; and, for VGA art, its palette and indices as stored.
struct LoadedImage {
  RgbaImage rgba;
  std::optional<IndexedImage> indexed;  // only for a 320×200 image stored with a palette
  bool animated = false;                // the first frame of several
};

}  // namespace selfshow::veldran
