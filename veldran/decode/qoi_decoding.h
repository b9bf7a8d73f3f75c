#pragma once

#include <span>

#include "veldran/core/rgba_image.h"
#include "veldran/core/size_check.h"
#include "veldran/decode/byte_release.h"

namespace selfshow::veldran {

// Decodes a QOI of 3 or 4 channels and colour space 0 or 1, as the format
// has them. Data that ends before the image does is an error that says "cut
// short" (the format's own reader would repeat the last pixel to the end);
// data too short to hold the image is found before anything is allocated.
[[nodiscard]] LoadedImage decodeQoi(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize,
                                    const ByteRelease& release = {});

}  // namespace selfshow::veldran
