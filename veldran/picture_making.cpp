#include "veldran/picture_making.h"

#include <algorithm>

#include "veldran/colours/native_art.h"
#include "veldran/colours/quantize.h"
#include "veldran/fit/screen_resize.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

void drawPicture(const LoadedImage& image, const PictureOptions& options, PictureBlock& block) {
  block.offscreenBytes.fill(0);
  if (image.indexed) {
    if (keepNativeArt(*image.indexed, block, options.quiet)) return;
    if (!options.quiet) {
      reportWarning("the 320×200 image uses 256 different colours; it is reduced to the 255 the show displays");
    }
  }
  quantizeInto(resizeToScreen(image.rgba, options.fit), options.dither, options.draft, block);
}

}  // namespace selfshow::veldran
