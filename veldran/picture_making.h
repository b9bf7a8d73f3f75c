#pragma once

#include "picture/picture_block.h"
#include "veldran/decode/rgba_image.h"
#include "veldran/fit/vga_geometry.h"

namespace selfshow::veldran {

// The show settings of a picture made without any: fades on, tones off,
// 15 ms a step, a fade of about a second each way.
inline constexpr BlockTrailer kMakeDefaults{1, 1, 0, 0, 15};

struct PictureOptions {
  Fit fit = Fit::contain;
  float dither = 1.0f;  // 0 (none) to 1 (full)
  bool quiet = false;   // no warnings
  // A quicker, rougher choice of colours, for a picture drawn again at once
  // while a setting moves (the page); never what a picture is written with.
  bool draft = false;
};

// Fills the block's palette and pixels from an image: native VGA art is kept
// as it is; anything else is fitted to the screen and quantized. The
// off-screen bytes are zero, and the trailer is left as it is.
void drawPicture(const LoadedImage& image, const PictureOptions& options, PictureBlock& block);

}  // namespace selfshow::veldran
