#pragma once

#include "picture/picture_block.h"
#include "veldran/core/rgba_image.h"

namespace selfshow::veldran {

// A 320×200 image stored with a palette is taken as VGA art: its palette
// (each colour turned into the nearest DAC levels, transparency laid on
// black) and its pixels go into the block unchanged. Colour 255 is never
// shown, so an image that uses it has its pixels moved, with a warning, to
// an entry it leaves free or one that shows the same DAC colour (after
// merging two entries of one colour, if need be): nothing changes on
// screen. Returns false, and leaves the block alone, for an image whose 256
// entries are all used and all different: it has to be quantized. `quiet`
// holds the warning back.
[[nodiscard]] bool keepNativeArt(const IndexedImage& image, PictureBlock& block, bool quiet = false);

}  // namespace selfshow::veldran
