#include "veldran/block_checks.h"

#include <algorithm>
#include <bitset>

namespace selfshow::veldran {

BlockChecks checkBlock(const PictureBlock& block) {
  BlockChecks checks;
  const auto shownPalette = std::span(block.blockPalette).first(3 * kUnshownEntry);
  checks.paletteBytesAbove63 =
      static_cast<int>(std::ranges::count_if(shownPalette, [](std::uint8_t v) { return v > kMaxIntensity; }));
  checks.pixelsOfColour255 = static_cast<int>(std::ranges::count(block.blockPixels, kUnshownEntry));
  checks.nonZeroOffscreenBytes = static_cast<int>(std::ranges::count_if(block.offscreenBytes, [](auto v) { return v != 0; }));
  const BlockTrailer& t = block.trailer;
  for (const std::uint8_t flag : {t.fadeInFlag, t.fadeOutFlag, t.toneInFlag, t.toneOutFlag}) {
    if (flag > 1) ++checks.flagsNotZeroOrOne;
  }
  std::bitset<256> used;
  for (const std::uint8_t index : block.blockPixels) used.set(index);
  checks.paletteEntriesInUse = static_cast<int>(used.count());
  return checks;
}

// The fade-in climbs one level a pass towards each byte, capped at 63, and
// makes one pass more than the highest level (the pass that changes nothing
// still waits). The fade-out counts down from what the palette holds then:
// the fade-in's levels after one, the bytes as stored without. All 768 bytes
// count, entry 255's too.
FadeTiming fadeTiming(const PictureBlock& block) {
  const int highestByte = *std::ranges::max_element(block.blockPalette);
  const int highestLevel = std::min<int>(highestByte, kMaxIntensity);
  const BlockTrailer& t = block.trailer;
  FadeTiming timing;
  if (t.fadeInFlag != 0) timing.fadeInPasses = highestLevel + 1;
  if (t.fadeOutFlag != 0) timing.fadeOutPasses = (t.fadeInFlag != 0 ? highestLevel : highestByte) + 1;
  return timing;
}

}  // namespace selfshow::veldran
