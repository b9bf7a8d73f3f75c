// veldran's image loading on arbitrary bytes, in a file named for one format
// (SELFSHOW_FUZZ_EXTENSION: TGA is known by its extension alone), with the
// dimension cap in force. A load either refuses the bytes with a VeldranError
// (bad input) or gives an image within the cap whose every part is in place.
// Native VGA art (320×200 with a palette) then goes on into a picture, whose
// block must follow the writer rules. Other images stop at the load: fitting
// and quantizing them costs the same whatever the bytes, and slows the fuzzer
// tenfold.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <span>

#include "fuzz/scratch_folder.h"
#include "veldran/decode/image_loading.h"
#include "veldran/picture_making.h"
#include "veldran/show_run/block_checks.h"
#include "veldran/veldran_error.h"

namespace {

namespace veldran = selfshow::veldran;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "image fuzz (%s): %s\n", SELFSHOW_FUZZ_EXTENSION, what);
  std::abort();
}

void checkLoaded(const veldran::LoadedImage& image) {
  const auto width = static_cast<std::uint64_t>(image.rgba.width);
  const auto height = static_cast<std::uint64_t>(image.rgba.height);
  if (image.rgba.width <= 0 || image.rgba.height <= 0) fail("an image without pixels");
  if (width > veldran::kMaxImageSide || height > veldran::kMaxImageSide || width * height > veldran::kMaxImagePixels) {
    fail("an image past the dimension cap was decoded");
  }
  if (image.rgba.pixels.size() != width * height) fail("the pixels do not fill the image");
  if (image.indexed) {
    if (image.indexed->indices.size() != selfshow::kPixelBytes) fail("an indexed image of the wrong size");
    for (const std::uint8_t index : image.indexed->indices) {
      if (index >= image.indexed->palette.size()) fail("an index past the palette");
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const selfshow::fuzz::ScratchFolder scratch;
  const auto path = scratch.path() / ("image" SELFSHOW_FUZZ_EXTENSION);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    if (!out) fail("cannot write the input file");
  }

  veldran::LoadedImage image;
  try {
    image = veldran::loadImage(path);
  } catch (const veldran::VeldranError& error) {
    if (error.exitCode() != veldran::kExitBadInput) fail("a refusal that is not bad input");
    return 0;
  }
  checkLoaded(image);

  if (image.indexed) {
    const selfshow::PictureBlock block = veldran::drawPicture(image, {}, {}, true);
    const veldran::BlockChecks checks = veldran::checkBlock(block);
    if (checks.paletteBytesAbove63 != 0 || checks.pixelsOfColour255 != 0 || checks.nonZeroOffscreenBytes != 0) {
      fail("the picture breaks the writer rules");
    }
  }
  return 0;
}
