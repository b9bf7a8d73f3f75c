#pragma once

#include <span>

#include "veldran/core/rgba_image.h"
#include "veldran/core/size_check.h"
#include "veldran/decode/byte_release.h"

namespace selfshow::veldran {

// Decodes a TIFF's first image with libtiff's own reading of it: any colour
// model, layout (strips, tiles, planes) and depth libtiff turns into RGBA,
// from the corner its Orientation names. The size is the one TIFFGetField
// gives, checked before any pixel is read, and libtiff allocates no more
// than an image of the largest size takes. Data that ends early is an error
// that says "cut short"; other failures give libtiff's words.
[[nodiscard]] LoadedImage decodeTiff(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize,
                                     const ByteRelease& release = {});

}  // namespace selfshow::veldran
