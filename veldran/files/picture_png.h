#pragma once

#include <cstdint>
#include <vector>

#include "picture/picture_block.h"

namespace selfshow::veldran {

// The block's picture as an indexed PNG in the colours the display shows:
// entries 0 to 254 as uploaded (each byte by its low 6 bits), entry 255 as
// the mode switch left register 255.
[[nodiscard]] std::vector<std::uint8_t> picturePng(const PictureBlock& block);

}  // namespace selfshow::veldran
