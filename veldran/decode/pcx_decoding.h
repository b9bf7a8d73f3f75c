#pragma once

#include <span>

#include "veldran/core/rgba_image.h"
#include "veldran/core/size_check.h"
#include "veldran/decode/byte_release.h"

namespace selfshow::veldran {

// Decodes a PCX: 1 bit in 1 to 4 planes (the header's 16 colours), 8 bits
// in 1 plane (the 256 colours at the end) or in 3 or 4 planes (RGB, RGBA),
// run-length encoded or raw. A 320×200 image of 256 colours comes with its
// palette too. Data that ends early is an error that says "cut short".
[[nodiscard]] LoadedImage decodePcx(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize,
                                    const ByteRelease& release = {});

}  // namespace selfshow::veldran
