#pragma once

#include <cstdint>
#include <vector>

#include "veldran/core/rgba_image.h"

namespace selfshow::veldran {

// An image stored as palette indices, rows from the top: its colours, an
// index past the palette's end showing as opaque black, as other decoders
// show it; and, at the screen's 320×200, the indices and palette as well
// (the palette grown with black to every index used), to be kept as VGA art.
[[nodiscard]] LoadedImage paletteImage(int width, int height, std::vector<Rgba8> palette,
                                       std::vector<std::uint8_t> indices);

}  // namespace selfshow::veldran
