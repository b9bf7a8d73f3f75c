#pragma once

#include "picture/picture_block.h"

namespace selfshow::veldran {

// How a block measures up to what a writer must produce. The show reads any
// block; these are the things that make one show wrongly.
struct BlockChecks {
  int paletteBytesAbove63 = 0;    // in entries 0 to 254: shown modulo 64, and they stretch the fades
  int pixelsOfColour255 = 0;      // entry 255 is never uploaded, so they show in the mode's leftover colour
  int nonZeroOffscreenBytes = 0;  // harmless on screen, but not what a writer stores
  int flagsNotZeroOrOne = 0;      // read as on, but a writer stores 1
  int paletteEntriesInUse = 0;    // distinct colours the pixels use

  [[nodiscard]] bool followWriterRules() const {
    return paletteBytesAbove63 == 0 && pixelsOfColour255 == 0 && nonZeroOffscreenBytes == 0 && flagsNotZeroOrOne == 0;
  }
};

[[nodiscard]] BlockChecks checkBlock(const PictureBlock& block);

}  // namespace selfshow::veldran
