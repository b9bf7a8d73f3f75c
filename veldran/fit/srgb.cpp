/*
 * Converts between 8-bit sRGB and linear light, decoding through a table of 256 floats that the
 * first call fills and later calls share.
 */
#include "veldran/fit/srgb.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace selfshow::veldran {

namespace {

float decode(float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); }
float encode(float v) { return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1 / 2.4f) - 0.055f; }

}  // namespace

const std::array<float, 256>& srgbToLinearTable() {
  static const std::array<float, 256> table = [] {
    std::array<float, 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i) t[i] = decode(static_cast<float>(i) / 255.0f);
    return t;
  }();
  return table;
}

float srgbToLinear(std::uint8_t encoded) { return srgbToLinearTable()[encoded]; }

// Light outside 0 to 1 is clamped first, so the cast cannot wrap. Half the light, 0.5, encodes to
// about 0.735 and gives 188.
std::uint8_t linearToSrgb(float linear) {
  return static_cast<std::uint8_t>(std::lround(encode(std::clamp(linear, 0.0f, 1.0f)) * 255.0f));
}

}  // namespace selfshow::veldran
