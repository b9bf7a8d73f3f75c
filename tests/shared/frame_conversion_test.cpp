/*
 * Checks how a frame of palette indices becomes 32-bit pixels. A DAC's registers are first turned
 * into opaque ARGB colours, then convertFrame looks each index up in such a table and writes rows
 * at the caller's pitch, enlarged if a scale is given. The conversion tests make up their own
 * colours, so they do not depend on the DAC.
 */
#include "hosts/shared/frame_conversion.h"

#include <gtest/gtest.h>

#include <vector>

namespace selfshow {
namespace {

TEST(FrameConversion, ShowsEachDacIntensityRoundedTo8Bits) {
  Dac dac;
  const std::uint8_t triples[] = {0, 0, 0, 63, 63, 63, 1, 32, 62, 100, 64, 255};
  dac.load(0, 4, triples);
  // The 6-bit range 0 to 63 is stretched to 0 to 255: 32 * 255 / 63 is 129.5, which rounds to 130.
  const auto argb = dacToArgb(dac);
  EXPECT_EQ(argb[0], 0xFF000000u);
  EXPECT_EQ(argb[1], 0xFFFFFFFFu);
  EXPECT_EQ(argb[2], 0xFF0482FBu);  // 1 → 4, 32 → 130, 62 → 251
  EXPECT_EQ(argb[3], 0xFF9200FFu);  // by the low 6 bits: 100 is 36 → 146, 64 is 0, 255 is 63
}

TEST(FrameConversion, PutsEachPixelThroughThePaletteIntoRowsOfTheTexturesPitch) {
  std::array<std::uint8_t, kScreenPixels> pixels{};
  // 320 is no multiple of 7, so row 1 starts at index 5, not 0, and a row read from the wrong
  // place shows up.
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 7);
  std::array<std::uint32_t, Dac::kRegisters> colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = 0xFF000000u + static_cast<std::uint32_t>(i) * 3;

  constexpr std::size_t kPitch = 336;
  constexpr std::uint32_t kUntouched = 0x12345678u;
  std::vector<std::uint32_t> out(kPitch * kScreenHeight, kUntouched);
  convertFrame(pixels, colors, out, kPitch);
  for (std::size_t y = 0; y < kScreenHeight; ++y) {
    for (std::size_t x = 0; x < kPitch; ++x) {
      const std::uint32_t expected = x < kScreenWidth ? colors[pixels[y * kScreenWidth + x]] : kUntouched;
      ASSERT_EQ(out[y * kPitch + x], expected) << x << "," << y;
    }
  }
}

TEST(FrameConversion, EnlargesABandOfRowsByWholeNumbers) {
  std::array<std::uint8_t, kScreenPixels> pixels{};
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i % 11);
  std::array<std::uint32_t, Dac::kRegisters> colors{};
  for (std::size_t i = 0; i < colors.size(); ++i) colors[i] = 0xFF000000u + static_cast<std::uint32_t>(i);

  // Rows 8 to 15, each pixel 3 wide and 2 tall.
  constexpr WholeScale kScale{3, 2};
  constexpr std::size_t kRows = 8;
  constexpr std::size_t kFirstRow = 8;
  constexpr std::size_t kPitch = kScreenWidth * kScale.x;
  std::vector<std::uint32_t> out(kPitch * kRows * kScale.y, 0);
  convertFrame(std::span(pixels).subspan(kFirstRow * kScreenWidth, kRows * kScreenWidth), colors, out, kPitch, kScale);
  for (std::size_t y = 0; y < kRows * kScale.y; ++y) {
    for (std::size_t x = 0; x < kPitch; ++x) {
      // For example, output row 5 and column 7 come from picture row 8 + 5 / 2 = 10 and column 7 /
      // 3 = 2.
      const std::uint8_t source = pixels[(kFirstRow + y / kScale.y) * kScreenWidth + x / kScale.x];
      ASSERT_EQ(out[y * kPitch + x], colors[source]) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace selfshow
