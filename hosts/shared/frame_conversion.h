#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/emulated/dac.h"
#include "platform/emulated/memory.h"

namespace selfshow {

// The DAC's colours as 32-bit pixels 0xFFRRGGBB (SDL's ARGB8888), each 6-bit
// intensity shown as dacToRgb8 shows it.
[[nodiscard]] std::array<std::uint32_t, Dac::kRegisters> dacToArgb(const Dac& dac);

// How many times each frame-buffer pixel is repeated across and down.
struct WholeScale {
  std::size_t x = 1;
  std::size_t y = 1;
};

// Rows of the frame buffer's 320-pixel rows (the whole 320×200 picture, or a
// band of it) through `colors` into rows of `pitchPixels` pixels each (a
// texture's rows may be longer than the picture's), each pixel enlarged to
// `scale.x` × `scale.y`.
void convertFrame(std::span<const std::uint8_t> rows, const std::array<std::uint32_t, Dac::kRegisters>& colors,
                  std::span<std::uint32_t> out, std::size_t pitchPixels, WholeScale scale = {});

}  // namespace selfshow
