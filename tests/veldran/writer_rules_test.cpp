// Every picture veldran makes must be one the show displays right: the
// program unchanged, then the block and nothing else; levels 0 to 63 in
// entries 0 to 254, entry 255 black, no pixel of colour 255, zero
// off-screen bytes, flags 0 or 1.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <functional>

#include "tests/veldran/veldran_fixture.h"
#include "veldran/kinds/self_showing_file.h"
#include "veldran/show_run/block_checks.h"

namespace selfshow::veldran::testing {
namespace {

// One input of the parameterised test: how to make its file, and what its picture must show beyond
// the rules shared by the cases.
struct InputCase {
  // GoogleTest ends the test's name with this, so it must be unique and made of letters, digits or
  // underscores.
  std::string name;
  std::string fileName;
  std::function<void(const std::filesystem::path&)> write;
  std::function<void(const PictureBlock&, const VeldranRun&)> expect = [](const PictureBlock&, const VeldranRun&) {};
  friend void PrintTo(const InputCase& c, std::ostream* os) { *os << c.name; }
};

// Pixels count through the first `colours` entries: with 200, pixel 200 is colour 0 again and
// entries 200 to 255 go unused. With 256, entry 255 is in use even if `usesColour255` is false.
IndexedImage vgaArt(int colours, bool usesColour255) {
  IndexedImage art;
  for (int i = 0; i < 256; ++i) {
    art.palette.push_back(Rgba8{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                                static_cast<std::uint8_t>((i * 3) % 256), 255});
  }
  for (std::size_t i = 0; i < kPixelBytes; ++i)
    art.indices.push_back(static_cast<std::uint8_t>(i % static_cast<std::size_t>(colours)));
  if (usesColour255) std::fill_n(art.indices.begin(), 320, std::uint8_t{255});
  return art;
}

// 256 entries of 256 different DAC colours, all in use.
IndexedImage distinctArt() {
  IndexedImage art = vgaArt(256, false);
  for (int i = 0; i < 256; ++i) {
    // Red carries i % 64 and green i / 64, scaled so that rounding to DAC levels gives both back:
    // entry 70 is (24, 85, 0), levels (6, 21, 0).
    art.palette[static_cast<std::size_t>(i)] =
        Rgba8{static_cast<std::uint8_t>((i % 64) * 255 / 63), static_cast<std::uint8_t>((i / 64) * 85), 0, 255};
  }
  return art;
}

// Compares colours through both palettes, not indices, so a picture with renumbered or merged
// entries still passes. A failed ASSERT leaves only this helper; the calling test runs on.
void expectShowsArt(const IndexedImage& art, const PictureBlock& block) {
  // 97 shares no factor with 200 or 256, so the samples reach every colour the art uses. The first
  // four (0, 97, 194, 291) lie in the top row, where vgaArt can put colour 255.
  for (std::size_t i = 0; i < kPixelBytes; i += 97) {
    const Rgba8 source = art.palette[art.indices[i]];
    const std::uint8_t* level = &block.blockPalette[3u * block.blockPixels[i]];
    ASSERT_EQ(level[0], (source.r * 63 + 127) / 255) << "pixel " << i;
    ASSERT_EQ(level[1], (source.g * 63 + 127) / 255) << "pixel " << i;
    ASSERT_EQ(level[2], (source.b * 63 + 127) / 255) << "pixel " << i;
  }
}

std::vector<InputCase> inputCases() {
  const std::vector<Rgba8> stripes = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  return {
      {"PhotoLikeJpeg", "photo.jpg", [](auto& p) { saveJpeg(p, photoLike(1200, 800)); },
       [](const PictureBlock& block, const VeldranRun&) {
         EXPECT_GT(checkBlock(block).paletteEntriesInUse, 200) << "a photo should use most of the colours";
       }},
      // 320×240 is only squashed, not narrowed: the stripes keep their edges.
      {"FlatColours", "flat.png", [stripes](auto& p) { savePng(p, flatColours(320, 240, stripes)); },
       [](const PictureBlock& block, const VeldranRun&) {
         // A fifth entry would mean that scaling had blended two stripes.
         EXPECT_EQ(checkBlock(block).paletteEntriesInUse, 4);
         const auto shown = shownPixels(block);
         EXPECT_EQ(shown[100 * 320 + 10], (Rgba8{255, 0, 0, 255}));
         EXPECT_EQ(shown[100 * 320 + 310], (Rgba8{255, 255, 255, 255}));
       }},
      {"Transparent", "transparent.png",
       [](auto& p) {
         RgbaImage image = filled(400, 300, Rgba8{255, 255, 255, 255});
         // The left half stays white under its zero alpha, so ignoring alpha would show as white
         // instead of black.
         for (int y = 0; y < 300; ++y) std::fill_n(image.pixels.begin() + y * 400, 200, Rgba8{255, 255, 255, 0});
         savePng(p, image);
       },
       [](const PictureBlock& block, const VeldranRun&) {
         const auto shown = shownPixels(block);
         EXPECT_EQ(shown[100 * 320 + 20], (Rgba8{0, 0, 0, 255})) << "transparent pixels lie on black";
         EXPECT_EQ(shown[100 * 320 + 300], (Rgba8{255, 255, 255, 255}));
       }},
      {"IndexedVgaArt", "art.bmp", [](auto& p) { saveIndexedBmp(p, vgaArt(200, false)); },
       [](const PictureBlock& block, const VeldranRun& run) {
         EXPECT_EQ(run.err, "");
         const IndexedImage art = vgaArt(200, false);
         EXPECT_TRUE(std::ranges::equal(block.blockPixels, art.indices)) << "the pixels are kept as they are";
         expectShowsArt(art, block);
       }},
      {"IndexedVgaArtUsingColour255", "art255.bmp", [](auto& p) { saveIndexedBmp(p, vgaArt(200, true)); },
       [](const PictureBlock& block, const VeldranRun& run) {
         // Entries 200 to 254 are unused, so colour 255 can move to one of them: indices may
         // change, colours may not.
         ASSERT_EQ(run.errLines().size(), 1u);
         EXPECT_NE(run.err.find("veldran: warning: "), std::string::npos);
         EXPECT_NE(run.err.find("colour 255"), std::string::npos);
         expectShowsArt(vgaArt(200, true), block);
       }},
      {"IndexedVgaArtOf256EntriesSomeAlike", "art256.bmp", [](auto& p) { saveIndexedBmp(p, vgaArt(256, false)); },
       [](const PictureBlock& block, const VeldranRun& run) {
         ASSERT_EQ(run.errLines().size(), 1u);
         EXPECT_NE(run.err.find("colour 255"), std::string::npos) << run.err;
         // For example, entries 1 and 2, (1, 254, 3) and (2, 253, 6), both round to levels (0, 63,
         // 1).
         expectShowsArt(vgaArt(256, false), block);  // two entries of one DAC colour merged: nothing lost
       }},
      {"IndexedVgaArtOf256DifferentColours", "distinct256.bmp", [](auto& p) { saveIndexedBmp(p, distinctArt()); },
       [](const PictureBlock& block, const VeldranRun& run) {
         ASSERT_EQ(run.errLines().size(), 1u);
         EXPECT_NE(run.err.find("256 different colours"), std::string::npos) << run.err;
         // Going from 256 colours to 255 must change at least one, so expectShowsArt would fail
         // here; the count of entries is checked instead.
         EXPECT_GT(checkBlock(block).paletteEntriesInUse, 200) << "quantized to the 255 the show displays";
       }},
      {"TinyImage", "tiny.png",
       [](auto& p) {
         savePng(p, filled(3, 2, Rgba8{200, 100, 50, 255}));
       },
       [](const PictureBlock& block, const VeldranRun&) {
         // 3×2 fits 320×240 as 320×213, squashed to 320×178: black bars above and below.
         const auto shown = shownPixels(block);
         // The bars share 200 - 178 = 22 rows, about 11 each, so row 5 is in the upper bar and row
         // 100 in the picture.
         EXPECT_EQ(shown[5 * 320 + 160], (Rgba8{0, 0, 0, 255}));
         const Rgba8 middle = shown[100 * 320 + 160];
         // One DAC level spans about four 8-bit steps (255 / 63): the nearest to 200 is level 49,
         // worth about 198, hence the tolerance.
         EXPECT_NEAR(middle.r, 200, 4);
         EXPECT_NEAR(middle.g, 100, 4);
         EXPECT_NEAR(middle.b, 50, 4);
       }},
  };
}

class WriterRules : public ::testing::TestWithParam<InputCase> {};

TEST_P(WriterRules, HoldOnTheMadePicture) {
  const TempFolder folder;
  const auto input = folder / GetParam().fileName;
  GetParam().write(input);
  const auto program = showProgram(folder);
  const auto out = folder / "picture";

  const VeldranRun run = runVeldran({"make", input, "-o", out, "--program", program});
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const auto programBytes = readBytes(program);
  const auto outBytes = readBytes(out);
  // This must hold before the comparison below: std::equal with three iterators reads as many
  // output bytes as the program has, without checking where the output ends.
  ASSERT_EQ(outBytes.size(), programBytes.size() + kBlockSize);
  EXPECT_TRUE(std::equal(programBytes.begin(), programBytes.end(), outBytes.begin())) << "the program unchanged";

  const PictureBlock block = readSelfShowingFile(out).block;
  const BlockChecks checks = checkBlock(block);
  // Separate counts make a failure tell which rule was broken and how often.
  EXPECT_EQ(checks.paletteBytesAbove63, 0);
  EXPECT_EQ(checks.pixelsOfColour255, 0);
  EXPECT_EQ(checks.nonZeroOffscreenBytes, 0);
  EXPECT_EQ(checks.flagsNotZeroOrOne, 0);
  // Entry 255 starts at byte 3 * 255 = 765 and fills the last three bytes of the palette.
  EXPECT_TRUE(std::all_of(block.blockPalette.begin() + 765, block.blockPalette.end(), [](auto v) { return v == 0; }))
      << "entry 255 is black";
  // In order: fade in, fade out, tone in, tone out, step delay.
  EXPECT_EQ(block.trailer, (BlockTrailer{1, 1, 1, 1, 15})) << "the default settings";
  GetParam().expect(block, run);
}

INSTANTIATE_TEST_SUITE_P(Inputs, WriterRules, ::testing::ValuesIn(inputCases()),
                         [](const auto& test) { return test.param.name; });

// The macros build a class name from suite and test name, so this name must differ from that of
// the TEST_P above.
TEST(WriterRules, HoldOnTheDemo) {
  const TempFolder folder;
  const auto out = folder / "demo";
  const VeldranRun run = runVeldran({"demo", "-o", out, "--program", showProgram(folder)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const PictureBlock block = readSelfShowingFile(out).block;
  const BlockChecks checks = checkBlock(block);
  EXPECT_TRUE(checks.followWriterRules());
  EXPECT_GT(checks.paletteEntriesInUse, 240) << "the demo shows off the colours";
  EXPECT_EQ(block.trailer, (BlockTrailer{1, 1, 1, 1, 15})) << "fades and tones on";
}

}  // namespace
}  // namespace selfshow::veldran::testing
