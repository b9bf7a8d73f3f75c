#pragma once

#include <vector>

#include "picture/picture_block.h"
#include "veldran/core/rgba_image.h"

namespace selfshow::veldran {

// The 320×200 opaque screen pixels reduced to at most 255 colours with
// libimagequant: palette entries 0 to 254 get the colours as DAC levels
// (every colour is an exact level, so nothing is lost on the way to the DAC),
// the unused ones and entry 255 are black, and no pixel uses entry 255.
// `dither` runs from 0 (none) to 1 (full); a `draft` searches for the colours
// in a fraction of the time, less well.
void quantizeInto(const std::vector<Rgba8>& screen, float dither, bool draft, PictureBlock& block);

}  // namespace selfshow::veldran
