// What the format table's files from ImageMagick do not show of the BMP
// decoder: run-length codes that skip pixels, the header layouts it does not
// write, masks as writers leave them, and refusals: data that ends early,
// embedded compression, what the format forbids, and a size refused before
// any pixel is allocated.
#include "veldran/decode/bmp_decoding.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "veldran/veldran_error.h"

namespace selfshow::veldran::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::uint32_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

// A BMP with a version 3 info header; `extra` (masks, palette) sits between
// the header and the pixels.
Bytes bmp(std::int32_t width, std::int32_t height, unsigned bits, std::uint32_t compression, const Bytes& extra,
          const Bytes& pixels) {
  Bytes b = {'B', 'M'};
  put32(b, static_cast<std::uint32_t>(54 + extra.size() + pixels.size()));
  put32(b, 0);
  put32(b, static_cast<std::uint32_t>(54 + extra.size()));
  put32(b, 40);
  put32(b, static_cast<std::uint32_t>(width));
  put32(b, static_cast<std::uint32_t>(height));
  put16(b, 1);
  put16(b, bits);
  put32(b, compression);
  for (int i = 0; i < 5; ++i) put32(b, 0);
  b.insert(b.end(), extra.begin(), extra.end());
  b.insert(b.end(), pixels.begin(), pixels.end());
  return b;
}

// 16 colours, colour i a red of i × 16, stored as blue, green, red, unused.
Bytes sixteenReds() {
  Bytes palette;
  for (std::uint8_t i = 0; i < 16; ++i) palette.insert(palette.end(), {0, 0, static_cast<std::uint8_t>(i * 16), 0});
  return palette;
}

const SizeCheck kAnySize = [](std::uint64_t, std::uint64_t) {};

struct RleCase {
  const char* name;
  unsigned bits;
  std::uint32_t compression;
  Bytes data;
  friend void PrintTo(const RleCase& c, std::ostream* os) { *os << c.name; }
};

class BmpRle : public ::testing::TestWithParam<RleCase> {};

// The bottom row in absolute and run codes, then the end of that row; two
// pixels of the middle row, a move to the top row's last pixel, and the end
// of the image: what was skipped is colour 0.
TEST_P(BmpRle, FollowsRunsAbsoluteRunsMovesAndEnds) {
  const RleCase& c = GetParam();
  const LoadedImage loaded = decodeBmp(bmp(4, 3, c.bits, c.compression, sixteenReds(), c.data), kAnySize);
  std::vector<int> indices;
  for (const Rgba8 p : loaded.rgba.pixels) indices.push_back(p.r / 16);
  EXPECT_EQ(indices, (std::vector<int>{0, 0, 0, 9, 7, 7, 0, 0, 1, 2, 3, 4}));
}

INSTANTIATE_TEST_SUITE_P(
    Codes, BmpRle,
    ::testing::Values(RleCase{"Rle8", 8, 1, {0, 3, 1, 2, 3, 0, 1, 4, 0, 0, 2, 7, 0, 2, 1, 1, 1, 9, 0, 1}},
                      RleCase{"Rle4", 4, 2, {0, 3, 0x12, 0x30, 1, 0x40, 0, 0, 2, 0x77, 0, 2, 1, 1, 1, 0x90, 0, 1}}),
    [](const auto& test) { return std::string(test.param.name); });

// Masks behind a version 3 header (5-6-5), and OS/2's core header with its
// three-byte palette entries.
TEST(BmpLayouts, ReadsMasksAfterTheInfoHeaderAndTheCoreHeader) {
  Bytes masks;
  for (const std::uint32_t m : {0xF800u, 0x07E0u, 0x001Fu}) put32(masks, m);
  const LoadedImage rgb565 = decodeBmp(bmp(2, 1, 16, 3, masks, {0xE0, 0x07, 0x1F, 0xF8}), kAnySize);
  EXPECT_EQ(rgb565.rgba.pixels, (std::vector<Rgba8>{{0, 255, 0, 255}, {255, 0, 255, 255}}));

  Bytes core = {'B', 'M'};
  put32(core, 36);
  put32(core, 0);
  put32(core, 32);
  put32(core, 12);
  for (const std::uint32_t v : {2u, 1u, 1u, 1u}) put16(core, v);     // 2×1, one plane, 1 bit
  core.insert(core.end(), {10, 20, 30, 40, 50, 60, 0x40, 0, 0, 0});  // two colours, then the row
  const LoadedImage os2 = decodeBmp(core, kAnySize);
  EXPECT_EQ(os2.rgba.pixels, (std::vector<Rgba8>{{30, 20, 10, 255}, {60, 50, 40, 255}}));
}

Bytes masks(std::initializer_list<std::uint32_t> values) {
  Bytes b;
  for (const std::uint32_t m : values) put32(b, m);
  return b;
}

struct MaskCase {
  const char* name;
  unsigned bits;
  std::uint32_t compression;
  Bytes masks;
  Bytes pixels;  // two
  std::vector<Rgba8> shown;
  friend void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }
};

class BmpMasks : public ::testing::TestWithParam<MaskCase> {};

// Writers often give an alpha mask and leave every alpha bit 0, or give no
// colour masks at all: such files mean an opaque image and the default
// masks, as browsers and other readers show them. An alpha that is used
// anywhere counts everywhere.
TEST_P(BmpMasks, MeanWhatReadersShow) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(decodeBmp(bmp(2, 1, c.bits, c.compression, c.masks, c.pixels), kAnySize).rgba.pixels, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Cases, BmpMasks,
                         ::testing::Values(MaskCase{"A4R4G4B4AlphaAllZero",
                                                    16,
                                                    6,
                                                    masks({0x0F00, 0x00F0, 0x000F, 0xF000}),
                                                    {0x00, 0x0F, 0xF0, 0x00},
                                                    {{255, 0, 0, 255}, {0, 255, 0, 255}}},
                                           MaskCase{"A1R5G5B5AlphaAllZero",
                                                    16,
                                                    6,
                                                    masks({0x7C00, 0x03E0, 0x001F, 0x8000}),
                                                    {0x1F, 0x00, 0x00, 0x7C},
                                                    {{0, 0, 255, 255}, {255, 0, 0, 255}}},
                                           MaskCase{"A1R5G5B5AlphaUsed",
                                                    16,
                                                    6,
                                                    masks({0x7C00, 0x03E0, 0x001F, 0x8000}),
                                                    {0x1F, 0x80, 0x00, 0x7C},
                                                    {{0, 0, 255, 255}, {255, 0, 0, 0}}},
                                           MaskCase{"Bitfields32AlphaAllZero",
                                                    32,
                                                    6,
                                                    masks({0xFF0000, 0xFF00, 0xFF, 0xFF000000}),
                                                    {1, 2, 3, 0, 4, 5, 6, 0},
                                                    {{3, 2, 1, 255}, {6, 5, 4, 255}}},
                                           MaskCase{"Bitfields32MasksAllZero",
                                                    32,
                                                    3,
                                                    masks({0, 0, 0}),
                                                    {1, 2, 3, 0, 4, 5, 6, 0},
                                                    {{3, 2, 1, 255}, {6, 5, 4, 255}}}),
                         [](const auto& test) { return std::string(test.param.name); });

struct Refusal {
  const char* name;
  Bytes bytes;
  const char* message;
  friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

class BmpRefusal : public ::testing::TestWithParam<Refusal> {};

TEST_P(BmpRefusal, SaysWhy) {
  try {
    (void)decodeBmp(GetParam().bytes, kAnySize);
    FAIL() << "decoded";
  } catch (const VeldranError& error) {
    EXPECT_EQ(error.exitCode(), kExitBadInput);
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
  }
}

// The file without its last `drop` bytes (erased rather than resized: GCC's
// overflow warning cannot see that `drop` is smaller than the size).
Bytes cut(Bytes bytes, std::size_t drop) {
  bytes.erase(bytes.end() - static_cast<std::ptrdiff_t>(drop), bytes.end());
  return bytes;
}

// The file with its pixels said to start at `offset`.
Bytes atOffset(Bytes bytes, std::uint32_t offset) {
  for (std::size_t i = 0; i < 4; ++i) bytes[10 + i] = static_cast<std::uint8_t>(offset >> (8 * i));
  return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BmpRefusal,
    ::testing::Values(
        Refusal{"HeaderCutShort", cut(bmp(2, 2, 24, 0, {}, Bytes(16)), 30), "the BMP data is cut short"},
        Refusal{"PaletteCutShort", cut(bmp(4, 3, 8, 0, sixteenReds(), {}), 8), "the BMP data is cut short"},
        Refusal{"PixelsCutShort", cut(bmp(2, 2, 24, 0, {}, Bytes(16)), 1), "the BMP data is cut short"},
        Refusal{"RleWithoutItsEnd", bmp(4, 3, 8, 1, sixteenReds(), {4, 1, 0, 0}), "the BMP data is cut short"},
        Refusal{"EmbeddedPng", bmp(2, 2, 0, 5, {}, Bytes(16)), "does not read BMPs holding a PNG"},
        Refusal{"EmbeddedJpeg", bmp(2, 2, 0, 4, {}, Bytes(16)), "does not read BMPs holding a JPEG"},
        Refusal{"PixelsInsideTheHeaders", atOffset(bmp(2, 2, 24, 0, {}, Bytes(16)), 0), "start inside its headers"},
        Refusal{"RleTopDown", bmp(4, -3, 8, 1, sixteenReds(), {0, 1}), "run-length image stored top-down"}),
    [](const auto& test) { return std::string(test.param.name); });

// The size goes to the check before anything else is read: a header of
// 60000×60000 with no pixels behind it is refused by the check, not as cut
// short and not after allocating 14 GB.
TEST(BmpSize, GoesToTheCheckBeforeAnyPixel) {
  std::uint64_t checkedWidth = 0, checkedHeight = 0;
  const SizeCheck refuse = [&](std::uint64_t width, std::uint64_t height) {
    checkedWidth = width;
    checkedHeight = height;
    failBadInput("too big");
  };
  EXPECT_THROW((void)decodeBmp(bmp(60000, -60000, 32, 0, {}, {}), refuse), VeldranError);
  EXPECT_EQ(checkedWidth, 60000u);
  EXPECT_EQ(checkedHeight, 60000u);
}

}  // namespace
}  // namespace selfshow::veldran::testing
