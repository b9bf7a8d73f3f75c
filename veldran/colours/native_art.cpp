/*
 * Copies an indexed image into a picture block without choosing new colours, as long as no pixel
 * ends up on entry 255. The palette is first reduced to DAC levels, and every comparison of
 * colours is made on those. A remap table, the identity at first, then carries any moves to the
 * pixels, and the block is written only once success is certain.
 */
#include "veldran/colours/native_art.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <optional>
#include <vector>

#include "veldran/colours/dac_level.h"
#include "veldran/fit/screen_resize.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

using DacPalette = std::array<std::array<std::uint8_t, 3>, 256>;

// The entry that can take over colour 255's pixels without changing what
// shows: one no pixel uses, else one of the same DAC colour, else one that
// is freed by merging it into an earlier entry of its own DAC colour.
std::optional<std::uint8_t> entryFor255(const std::bitset<256>& used, DacPalette& colours,
                                        std::array<std::uint8_t, 256>& remap) {
  // The free entry's own colour doesn't matter, since the caller overwrites it with colour 255's.
  for (std::size_t i = 0; i < kUnshownEntry; ++i) {
    if (!used.test(i)) return static_cast<std::uint8_t>(i);
  }
  for (std::size_t i = 0; i < kUnshownEntry; ++i) {
    if (colours[i] == colours[kUnshownEntry]) return static_cast<std::uint8_t>(i);
  }
  // Entries 0 to 254 are all in use here. If 3 and 9 are the first equal pair, 9's pixels go to 3
  // and 9 is handed to colour 255.
  for (std::size_t later = 1; later < kUnshownEntry; ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      if (colours[earlier] == colours[later]) {
        remap[later] = static_cast<std::uint8_t>(earlier);
        return static_cast<std::uint8_t>(later);
      }
    }
  }
  return std::nullopt;
}

}  // namespace

bool keepNativeArt(const IndexedImage& image, PictureBlock& block, bool quiet) {
  std::bitset<256> used;
  for (const std::uint8_t index : image.indices) used.set(index);

  // A shorter palette is padded with opaque black, so every index has a colour.
  std::vector<Rgba8> colours8 = image.palette;
  colours8.resize(256, Rgba8{0, 0, 0, 255});
  layOnBlack(colours8);
  // Different 8-bit colours can meet here: intensities 0, 1 and 2 all become level 0.
  DacPalette colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {nearestDacLevel(colours8[i].r), nearestDacLevel(colours8[i].g), nearestDacLevel(colours8[i].b)};
  }

  std::array<std::uint8_t, 256> remap{};
  for (std::size_t i = 0; i < remap.size(); ++i) remap[i] = static_cast<std::uint8_t>(i);
  if (used.test(kUnshownEntry)) {
    const auto entry = entryFor255(used, colours, remap);
    // Leaves before the block is touched, so the caller can still quantize into it.
    if (!entry) return false;
    remap[kUnshownEntry] = *entry;
    colours[*entry] = colours[kUnshownEntry];
    if (!quiet) {
      reportWarning("the image uses colour 255, which the show never displays; its pixels now use entry " +
                    std::to_string(*entry) + ", of the same colour");
    }
  }

  std::transform(image.indices.begin(), image.indices.end(), block.blockPixels.begin(),
                 [&](std::uint8_t i) { return remap[i]; });
  block.blockPalette.fill(0);
  for (std::size_t i = 0; i < kUnshownEntry; ++i) {
    // `used` holds the image's own indices, so the entry taken over for 255 needs the second test.
    // Without a move remap[255] stays 255 and matches no i.
    if (!used.test(i) && remap[kUnshownEntry] != i) continue;  // unused entries stay black
    std::copy(colours[i].begin(), colours[i].end(), block.blockPalette.begin() + static_cast<std::ptrdiff_t>(3 * i));
  }
  return true;
}

}  // namespace selfshow::veldran
