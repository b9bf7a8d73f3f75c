#pragma once

#include <cstdint>
#include <span>

#include "veldran/decode/rgba_image.h"
#include "veldran/kinds/size_check.h"

namespace selfshow::veldran {

// Decodes a TGA: colour-mapped, true-colour or grey, raw or run-length
// encoded, 8, 15, 16, 24 or 32 bits a pixel, from whichever corner its
// descriptor names. Alpha is taken where the descriptor gives the pixels
// alpha bits. A colour-mapped 320×200 image comes with its palette too.
// Data that ends early is an error that says "cut short".
[[nodiscard]] LoadedImage decodeTga(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize);

}  // namespace selfshow::veldran
