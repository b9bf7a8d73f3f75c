#include "hosts/shared/frame_conversion.h"

namespace selfshow {

std::array<std::uint32_t, Dac::kRegisters> dacToArgb(const Dac& dac) {
  std::array<std::uint32_t, Dac::kRegisters> argb{};
  for (std::size_t i = 0; i < argb.size(); ++i) {
    const DacColor c = dac.registers()[i];
    argb[i] = 0xFF000000u | std::uint32_t{dacToRgb8(c.red)} << 16 | std::uint32_t{dacToRgb8(c.green)} << 8 |
              dacToRgb8(c.blue);
  }
  return argb;
}

void convertFrame(std::span<const std::uint8_t, kScreenPixels> pixels,
                  const std::array<std::uint32_t, Dac::kRegisters>& colors, std::span<std::uint32_t> out,
                  std::size_t pitchPixels) {
  for (std::size_t y = 0; y < kScreenHeight; ++y) {
    const auto source = pixels.subspan(y * kScreenWidth, kScreenWidth);
    const auto row = out.subspan(y * pitchPixels, kScreenWidth);
    for (std::size_t x = 0; x < kScreenWidth; ++x) row[x] = colors[source[x]];
  }
}

}  // namespace selfshow
