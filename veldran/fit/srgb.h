#pragma once

#include <cstdint>

namespace selfshow::veldran {

// The sRGB transfer curve: 8-bit encoded values to linear light (0 to 1) and
// back. Mixing colours (filtering, laying on black, drawing) happens in
// linear light; images are stored encoded.
[[nodiscard]] float srgbToLinear(std::uint8_t encoded);
[[nodiscard]] std::uint8_t linearToSrgb(float linear);

}  // namespace selfshow::veldran
