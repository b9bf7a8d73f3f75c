#pragma once

#include <cstdint>
#include <span>

#include "veldran/core/rgba_image.h"
#include "veldran/core/size_check.h"
#include "veldran/decode/byte_release.h"

namespace selfshow::veldran {

// Decodes a BMP: an OS/2 core header or a Windows info header (version 3, 4
// or 5); 1, 2, 4 or 8 bits a pixel with a palette, raw or (8 and 4 bits)
// run-length encoded; 16 and 32 bits through their colour masks (5-5-5 and
// 8-8-8 when none are given, or all three are 0), with alpha where the header
// gives an alpha mask and some pixel's alpha is not 0; 24 bits. Rows
// bottom-up, or top-down for a negative height (not run-length images, which
// the format keeps bottom-up). Pixels a run-length image skips are colour 0.
// Pixels said to start inside the headers are refused. A paletted 320×200 image comes with
// its palette too. Embedded JPEG or PNG data is refused by name, and data
// that ends early is an error that says "cut short".
[[nodiscard]] LoadedImage decodeBmp(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize,
                                    const ByteRelease& release = {});

}  // namespace selfshow::veldran
