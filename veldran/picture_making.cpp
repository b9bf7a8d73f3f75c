/*
 * Turns a loaded image into a picture block: an image with indices is first offered to
 * keepNativeArt, and one without them, or one it turns down, goes through resizing and quantizing.
 */
#include "veldran/picture_making.h"

#include "veldran/colours/native_art.h"
#include "veldran/colours/quantize.h"
#include "veldran/fit/screen_resize.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

BlockTrailer storedSettings(BlockTrailer settings) {
  if (settings.fadeInFlag == 0) settings.toneInFlag = 0;
  if (settings.fadeOutFlag == 0) settings.toneOutFlag = 0;
  return settings;
}

PictureBlock drawPicture(const LoadedImage& image, const DrawingOptions& drawing, BlockTrailer trailer, bool quiet) {
  PictureBlock block;
  block.trailer = trailer;
  if (image.indexed) {
    if (keepNativeArt(*image.indexed, block, quiet)) return block;
    if (!quiet) {
      reportWarning("the 320×200 image uses 256 different colours; it is reduced to the 255 the show displays");
    }
  }
  // This way starts from image.rgba, so the indices play no part in it.
  quantizeInto(resizeToScreen(image.rgba, drawing.fit, drawing.crop), drawing.dither, drawing.draft, block);
  return block;
}

}  // namespace selfshow::veldran
