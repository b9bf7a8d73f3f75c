#pragma once

#include "picture/picture_block.h"
#include "veldran/core/rgba_image.h"
#include "veldran/fit/vga_geometry.h"

namespace selfshow::veldran {

// The show settings a picture gets unless told otherwise: both fades with
// their tones, 15 ms a step, a fade of about a second each way.
inline constexpr BlockTrailer kDefaultShowSettings{1, 1, 1, 1, 15};

// The show settings as a picture stores them: a tone sounds only during its
// fade, so a fade turned off takes its tone with it.
[[nodiscard]] BlockTrailer storedSettings(BlockTrailer settings);

// How an image is drawn as the picture.
struct DrawingOptions {
  Fit fit = Fit::contain;
  Crop crop;            // the part `cover` keeps
  float dither = 1.0f;  // 0 (none) to 1 (full)
  // A quicker, rougher choice of colours, for a picture drawn again at once
  // while a setting moves (the page); never what a picture is written with.
  bool draft = false;
};

// The picture of an image, with the show settings `trailer`: native VGA art
// is kept as it is; anything else is fitted to the screen and quantized. The
// off-screen bytes are zero. Unless `quiet`, what is lost on the way is
// warned of.
[[nodiscard]] PictureBlock drawPicture(const LoadedImage& image, const DrawingOptions& drawing, BlockTrailer trailer,
                                       bool quiet);

}  // namespace selfshow::veldran
