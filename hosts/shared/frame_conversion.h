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

// The 320×200 shown bytes of the frame buffer through `colors` into rows of
// `pitchPixels` pixels each (a texture's rows may be longer than 320).
void convertFrame(std::span<const std::uint8_t, kScreenPixels> pixels,
                  const std::array<std::uint32_t, Dac::kRegisters>& colors, std::span<std::uint32_t> out,
                  std::size_t pitchPixels);

}  // namespace selfshow
