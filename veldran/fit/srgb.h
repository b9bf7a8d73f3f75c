#pragma once

#include <array>
#include <cstdint>

namespace selfshow::veldran {

// The sRGB transfer curve: 8-bit encoded values to linear light (0 to 1) and
// back. Mixing colours (filtering, laying on black, drawing) happens in
// linear light; images are stored encoded.
[[nodiscard]] float srgbToLinear(std::uint8_t encoded);
// srgbToLinear of every 8-bit value, for loops over many pixels.
[[nodiscard]] const std::array<float, 256>& srgbToLinearTable();
[[nodiscard]] std::uint8_t linearToSrgb(float linear);

}  // namespace selfshow::veldran
