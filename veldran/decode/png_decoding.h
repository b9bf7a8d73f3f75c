#pragma once

#include <span>

#include "veldran/core/rgba_image.h"
#include "veldran/core/size_check.h"
#include "veldran/decode/byte_release.h"

namespace selfshow::veldran {

// Decodes a PNG with libpng, fed piece by piece: every colour type and bit
// depth, interlaced or not, transparency by alpha or tRNS. The size is the
// one libpng reads from IHDR, checked before any pixel is decoded, and the
// feeding stops once the image's last row is in: data that goes on inflating
// past the image costs nothing. A 320×200 image with a palette comes with
// its palette too. Data that ends before the image does is an error that
// says "cut short"; other damage gives libpng's words.
[[nodiscard]] LoadedImage decodePng(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize,
                                    const ByteRelease& release = {});

}  // namespace selfshow::veldran
