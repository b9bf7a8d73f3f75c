#pragma once

#include <span>

#include "veldran/core/rgba_image.h"
#include "veldran/core/size_check.h"
#include "veldran/decode/byte_release.h"

namespace selfshow::veldran {

// Decodes a JPEG with libjpeg: grey, YCbCr, RGB, and CMYK or YCCK (stored
// inverted, as Adobe and ImageMagick write them when an Adobe marker says
// so, else as is), baseline or progressive. A large image is decoded at the
// smallest DCT scale (1/2, 1/4, 1/8) that keeps it at least twice the
// screen's 320×240 either way up, which no one can tell from the whole size
// once it is resized to the screen. The
// pixels come turned as the EXIF Orientation tag says. Data that ends early is an error that says "cut
// short"; other damage is an error with libjpeg's words.
[[nodiscard]] LoadedImage decodeJpeg(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize,
                                     const ByteRelease& release = {});

}  // namespace selfshow::veldran
