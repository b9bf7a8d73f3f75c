/*
 * Turns a picture block into PNG bytes: the pixels pass through as indices, and only the palette
 * is converted to 8-bit colours.
 */
#include "veldran/files/picture_png.h"

#include <array>

#include "platform/emulated/dac.h"
#include "veldran/files/indexed_png.h"
#include "veldran/fit/vga_geometry.h"

namespace selfshow::veldran {

namespace {

std::array<Rgb8, 256> shownPalette(const PaletteBuffer& palette) {
  std::array<Rgb8, 256> shown{};
  for (std::size_t i = 0; i < kUnshownEntry; ++i) {
    // The palette is flat, three bytes an entry: entry 2 is bytes 6, 7 and 8.
    shown[i] = Rgb8{dacToRgb8(palette[3 * i]), dacToRgb8(palette[3 * i + 1]), dacToRgb8(palette[3 * i + 2])};
  }
  const DacColor leftover = vgaDefaultPalette()[kUnshownEntry];
  shown[kUnshownEntry] = Rgb8{dacToRgb8(leftover.red), dacToRgb8(leftover.green), dacToRgb8(leftover.blue)};
  return shown;
}

}  // namespace

std::vector<std::uint8_t> picturePng(const PictureBlock& block) {
  // With 256 entries, every byte value is within the palette, as the encoder requires.
  return encodeIndexedPng(kVgaWidth, kVgaHeight, block.blockPixels, shownPalette(block.blockPalette));
}

}  // namespace selfshow::veldran
