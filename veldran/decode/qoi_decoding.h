#pragma once

#include <span>

#include "veldran/decode/rgba_image.h"
#include "veldran/kinds/size_check.h"

namespace selfshow::veldran {

// Decodes a QOI. Data that ends before the image does is an error that says
// "cut short" (the format's own reader would repeat the last pixel to the
// end).
[[nodiscard]] LoadedImage decodeQoi(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize);

}  // namespace selfshow::veldran
