/*
 * Puts a paletted image into the block without quantizing, provided one of the 256 colours is
 * unused.
 */
#include "veldran/native_art.h"

#include <algorithm>
#include <bitset>
#include <vector>

#include "veldran/dac_level.h"
#include "veldran/screen_resize.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

bool keepNativeArt(const IndexedImage& image, PictureBlock& block) {
  std::bitset<256> used;
  for (const std::uint8_t index : image.indices) used.set(index);
  // Returns before the block is touched. It also guarantees the search below finds a free entry,
  // under 255 whenever 255 itself is used.
  if (used.all()) return false;

  std::vector<Rgba8> colours = image.palette;
  // A shorter palette is padded with opaque black, so all 256 entries can be indexed.
  colours.resize(256, Rgba8{0, 0, 0, 255});
  layOnBlack(colours);
  std::ranges::copy(image.indices, block.blockPixels.begin());
  if (used.test(kUnshownEntry)) {
    std::size_t free = 0;
    while (used.test(free)) ++free;
    colours[free] = colours[kUnshownEntry];
    std::ranges::replace(block.blockPixels, std::uint8_t{kUnshownEntry}, static_cast<std::uint8_t>(free));
    reportWarning("the image uses colour 255, which the show never displays; it is moved to colour " +
                  std::to_string(free));
  }
  std::ranges::fill(block.blockPalette, std::uint8_t{0});
  // Stops short of the unshown entry, whose levels stay zero from the fill above.
  for (std::size_t i = 0; i < kUnshownEntry; ++i) {
    setNearestColour(block.blockPalette, i, colours[i].r, colours[i].g, colours[i].b);
  }
  return true;
}

}  // namespace selfshow::veldran
