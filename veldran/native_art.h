#pragma once

#include "picture/picture_block.h"
#include "veldran/rgba_image.h"

namespace selfshow::veldran {

// A 320×200 image stored with a palette is taken as VGA art: its palette
// (each colour turned into the nearest DAC levels, transparency laid on
// black) and its pixels go into the block unchanged. Colour 255 is never
// shown, so an image that uses it has that colour moved to an entry it
// leaves free, with a warning. Returns false, and leaves the block alone,
// for an image that uses all 256 colours: it has to be quantized.
[[nodiscard]] bool keepNativeArt(const IndexedImage& image, PictureBlock& block);

}  // namespace selfshow::veldran
