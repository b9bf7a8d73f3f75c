/*
 * Counts, in separate passes over one block, whatever departs from the writer's rules, and leaves
 * the verdict to followWriterRules().
 */
#include "veldran/show_run/block_checks.h"

#include <algorithm>
#include <bitset>

namespace selfshow::veldran {

BlockChecks checkBlock(const PictureBlock& block) {
  BlockChecks checks;
  // Three bytes an entry, so the span ends before entry 255, whose bytes are not checked.
  const auto shownPalette = std::span(block.blockPalette).first(3 * kUnshownEntry);
  checks.paletteBytesAbove63 =
      static_cast<int>(std::ranges::count_if(shownPalette, [](std::uint8_t v) { return v > kMaxIntensity; }));
  checks.pixelsOfColour255 = static_cast<int>(std::ranges::count(block.blockPixels, kUnshownEntry));
  checks.nonZeroOffscreenBytes =
      static_cast<int>(std::ranges::count_if(block.offscreenBytes, [](auto v) { return v != 0; }));
  const BlockTrailer& t = block.trailer;
  for (const std::uint8_t flag : {t.fadeInFlag, t.fadeOutFlag, t.toneInFlag, t.toneOutFlag}) {
    // Flags of 0, 1, 2 and 255 add 2 in all.
    if (flag > 1) ++checks.flagsNotZeroOrOne;
  }
  // One bit per byte value, so repeats count once: pixels 7, 7, 9 give 2.
  std::bitset<256> used;
  for (const std::uint8_t index : block.blockPixels) used.set(index);
  checks.paletteEntriesInUse = static_cast<int>(used.count());
  return checks;
}

}  // namespace selfshow::veldran
