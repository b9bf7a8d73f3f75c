#pragma once

#include <cstdint>

#include "picture/picture_block.h"
#include "platform/emulated/dac.h"

namespace selfshow::veldran {

// The DAC level (0 to 63) nearest to an 8-bit intensity: the inverse of
// dacToRgb8, so that a colour read back from the screen finds its level again.
[[nodiscard]] constexpr std::uint8_t nearestDacLevel(std::uint8_t v) {
  return static_cast<std::uint8_t>((v * unsigned{kMaxIntensity} + 127u) / 255u);
}

// The 8-bit intensity the display shows for `v`: its nearest DAC level, as
// the DAC turns it back into light.
[[nodiscard]] constexpr std::uint8_t shownLevel(std::uint8_t v) { return dacToRgb8(nearestDacLevel(v)); }

// Sets palette `entry` to the DAC levels nearest an 8-bit colour.
constexpr void setNearestColour(PaletteBuffer& palette, std::size_t entry, std::uint8_t r, std::uint8_t g,
                                std::uint8_t b) {
  palette[3 * entry] = nearestDacLevel(r);
  palette[3 * entry + 1] = nearestDacLevel(g);
  palette[3 * entry + 2] = nearestDacLevel(b);
}

}  // namespace selfshow::veldran
