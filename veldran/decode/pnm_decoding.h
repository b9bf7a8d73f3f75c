#pragma once

#include <span>

#include "veldran/core/rgba_image.h"
#include "veldran/core/size_check.h"
#include "veldran/decode/byte_release.h"

namespace selfshow::veldran {

// Decodes a PNM: P1 to P6, plain (ASCII) or raw, of any maximum value up
// to 65535 (two bytes a sample from 256 up, as 16-bit PPMs store them).
// A plain bit map's digits are 0 and 1 only. Data that ends early is an
// error that says "cut short".
[[nodiscard]] LoadedImage decodePnm(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize,
                                    const ByteRelease& release = {});

}  // namespace selfshow::veldran
