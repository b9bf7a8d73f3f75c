#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "veldran/preview/gif_frames.h"

namespace selfshow::veldran {

// Encodes `frames` as an animated 320×200 GIF that plays over and over, as
// shared previews do. Each frame carries its own 256-colour map, the DAC
// shown at 8 bits per component (dacToRgb8); pixels whose registers show the
// same colour are written with one index. `progress` hears of every frame
// encoded.
[[nodiscard]] std::vector<std::uint8_t> encodeGif(std::span<const GifFrame> frames,
                                                  const std::function<void(std::size_t done)>& progress = {});

}  // namespace selfshow::veldran
