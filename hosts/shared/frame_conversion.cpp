/*
 * Turns palette indices into 32-bit pixels by table lookup: the palette is worked out as colours
 * by dacToArgb, so convertFrame does no colour arithmetic for a pixel, only a lookup and its
 * repeats.
 */
#include "hosts/shared/frame_conversion.h"

#include <algorithm>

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

void convertFrame(std::span<const std::uint8_t> rows, const std::array<std::uint32_t, Dac::kRegisters>& colors,
                  std::span<std::uint32_t> out, std::size_t pitchPixels, WholeScale scale) {
  const std::size_t width = kScreenWidth * scale.x;
  // Only whole source rows are drawn: a band of 700 bytes gives two rows, and its last 60 bytes
  // are left out.
  for (std::size_t y = 0; y < rows.size() / kScreenWidth; ++y) {
    const auto source = rows.subspan(y * kScreenWidth, kScreenWidth);
    // With scale.y 3, source row 2 is drawn into output row 6 and copied to rows 7 and 8. Pixels
    // between width and the pitch are not written.
    const auto first = out.subspan(y * scale.y * pitchPixels, width);
    std::uint32_t* at = first.data();
    for (const std::uint8_t index : source) {
      const std::uint32_t color = colors[index];
      for (std::size_t i = 0; i < scale.x; ++i) *at++ = color;
    }
    // The other rows of the enlarged pixel row are copies of the first.
    for (std::size_t copy = 1; copy < scale.y; ++copy) {
      std::copy(first.begin(), first.end(), out.subspan((y * scale.y + copy) * pitchPixels, width).begin());
    }
  }
}

}  // namespace selfshow
