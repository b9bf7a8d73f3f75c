// The pieces whose faults the command-line tests would only show from afar:
// header sizes, the placement on the screen, the fade passes.

#include <gtest/gtest.h>

#include "tests/veldran/fake_program.h"
#include "tests/veldran/veldran_fixture.h"
#include "veldran/decode/image_header.h"
#include "veldran/decode/image_loading.h"
#include "veldran/decode/orientation.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/kinds/show_passes.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {
namespace {

using namespace std::literals;

struct HeaderCase {
  std::string name;
  std::vector<std::uint8_t> bytes;
  std::string extension;
  std::string_view format;
  std::uint64_t width, height;
  int orientation = 1;
  friend void PrintTo(const HeaderCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<std::uint8_t> text(std::string_view s) { return {s.begin(), s.end()}; }

std::vector<HeaderCase> headerCases() {
  std::vector<std::uint8_t> webp = text("RIFF\0\0\0\0WEBPVP8X"sv);
  webp.resize(30, 0);
  webp[24] = 0x3F, webp[25] = 0x1F, webp[27] = 0xC7;  // canvas 8000×200, stored less one
  std::vector<std::uint8_t> gif = text("GIF89a");
  gif.insert(gif.end(), {10, 0, 10, 0, 0x80, 0, 0});  // 10×10 screen, a 2-entry colour table
  gif.insert(gif.end(), {0, 0, 0, 255, 255, 255});
  gif.insert(gif.end(), {0x21, 0xF9, 4, 0, 0, 0, 0, 0});           // an extension to skip
  gif.insert(gif.end(), {0x2C, 0, 0, 0, 0, 0x40, 0x1F, 5, 0, 0});  // a first image 8000×5
  std::vector<std::uint8_t> tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 2, 0};
  tiff.insert(tiff.end(), {0x00, 0x01, 3, 0, 1, 0, 0, 0, 0x40, 0x01, 0, 0});  // width 320, SHORT
  tiff.insert(tiff.end(), {0x01, 0x01, 4, 0, 1, 0, 0, 0, 200, 0, 0, 0});      // length 200, LONG
  // Found by fuzzing: the width twice, the larger first.
  std::vector<std::uint8_t> tiffTwice = {'I', 'I', 42, 0, 8, 0, 0, 0, 3, 0};
  tiffTwice.insert(tiffTwice.end(), {0x00, 0x01, 3, 0, 1, 0, 0, 0, 0x60, 0xEA, 0, 0});  // width 60000, SHORT
  tiffTwice.insert(tiffTwice.end(), {0x00, 0x01, 4, 0, 1, 0, 0, 0, 0x40, 0x01, 0, 0});  // width 320, LONG
  tiffTwice.insert(tiffTwice.end(), {0x01, 0x01, 4, 0, 1, 0, 0, 0, 200, 0, 0, 0});      // length 200, LONG
  std::vector<std::uint8_t> pcx(128, 0);
  pcx[0] = 0x0A, pcx[1] = 5, pcx[2] = 1, pcx[8] = 0x3F, pcx[9] = 0x01, pcx[10] = 199;
  std::vector<std::uint8_t> tga(18, 0);
  tga[12] = 0x40, tga[13] = 0x01, tga[14] = 200;
  return {
      {"Gif", gif, ".gif", "GIF", 8000, 10},
      {"WebpExtended", webp, ".webp", "WebP", 8000, 200},
      {"Tiff", tiff, ".tif", "TIFF", 320, 200},
      {"TiffWithTheWidthTwice", tiffTwice, ".tif", "TIFF", 60000, 200},
      {"Pcx", pcx, ".pcx", "PCX", 320, 200},
      {"TgaByItsExtension", tga, ".TGA", "TGA", 320, 200},
      {"Qoi", {'q', 'o', 'i', 'f', 0, 0, 1, 0, 0, 0, 0, 2, 4, 0}, ".qoi", "QOI", 256, 2},
      {"PnmWithComment", text("P6\n# made by hand\n640 480\n255\n"), ".ppm", "PNM", 640, 480},
      // Found by fuzzing: the decoder reads all thirteen digits as one width.
      {"PnmWithALongNumber", text("P6\n0000000501122 2\n255\n"), ".ppm", "PNM", 501122, 2},
      // Found by fuzzing too: a # right behind a number goes with the number.
      {"PnmWithAHashBehindANumber", text("P6\n1#2 3\n255\n"), ".ppm", "PNM", 1, 2},
      {"PnmWithACommentEndingInCr", text("P6\n# old Mac\r7 5\n255\n"), ".ppm", "PNM", 7, 5},
      {"JpegWithExifOrientation",
       {0xFF, 0xD8, 0xFF, 0xE1, 0, 34, 'E', 'x', 'i', 'f', 0, 0, 'I', 'I', 42,   0,    8, 0,  0, 0, 1,   0, 0x12, 0x01,
        3,    0,    1,    0,    0, 0,  8,   0,   0,   0,   0, 0, 0,   0,   0xFF, 0xC0, 0, 11, 8, 0, 200, 1, 0x40, 3},
       ".jpg",
       "JPEG",
       320,
       200,
       8},
      {"JpegAfterOtherMarkers",
       {0xFF, 0xD8, 0xFF, 0xE0, 0, 4, 0, 0, 0xFF, 0xC2, 0, 11, 8, 0x0F, 0xA0, 0x17, 0x70, 3},
       ".jpg",
       "JPEG",
       6000,
       4000},
      {"BmpTopDown",
       [] {
         std::vector<std::uint8_t> b(54, 0);
         b[0] = 'B', b[1] = 'M', b[14] = 40, b[18] = 0x40, b[19] = 0x01;
         b[22] = 0x38, b[23] = 0xFF, b[24] = 0xFF, b[25] = 0xFF;  // height -200
         return b;
       }(),
       ".bmp", "BMP", 320, 200},
  };
}

class Header : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(Header, GivesTheDimensionsTheDecoderWouldUse) {
  const auto header = readImageHeader(GetParam().bytes, GetParam().extension);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->format, GetParam().format);
  EXPECT_EQ(header->width, GetParam().width);
  EXPECT_EQ(header->height, GetParam().height);
  EXPECT_EQ(header->orientation, GetParam().orientation);
}

INSTANTIATE_TEST_SUITE_P(Formats, Header, ::testing::ValuesIn(headerCases()),
                         [](const auto& test) { return test.param.name; });

TEST(Header, UnknownBytesAreNoImageAndACutHeaderIsAnError) {
  EXPECT_FALSE(readImageHeader(text("just some text"), ".png"));
  EXPECT_FALSE(readImageHeader({}, ".jpg"));
  EXPECT_THROW((void)readImageHeader(text("GIF89a\x0a"), ".gif"), VeldranError);
  // A JPEG whose marker lengths run off the end.
  const std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF};
  EXPECT_THROW((void)readImageHeader(jpeg, ".jpg"), VeldranError);
}

TEST(Placement, FitsSquarePixelsIntoThe4To3Screen) {
  // 4:3 fills the screen whatever the fit.
  EXPECT_EQ(placeOnScreen(640, 480, Fit::contain), Placement{});
  // 16:9 between bars: 320×180 square pixels, 150 rows tall on screen.
  EXPECT_EQ(placeOnScreen(1920, 1080, Fit::contain), (Placement{0, 0, 1, 1, 0, 25, 320, 150}));
  // Portrait 3:4: 180 square pixels wide, 240 high, filling the height.
  EXPECT_EQ(placeOnScreen(300, 400, Fit::contain), (Placement{0, 0, 1, 1, 70, 0, 180, 200}));
  // 2:1 covered: the middle two thirds of the width fill the 4:3 screen.
  const Placement cover = placeOnScreen(400, 200, Fit::cover);
  EXPECT_DOUBLE_EQ(cover.sourceLeft, 1.0 / 6);
  EXPECT_DOUBLE_EQ(cover.sourceRight, 5.0 / 6);
  EXPECT_DOUBLE_EQ(cover.sourceTop, 0.0);
  EXPECT_DOUBLE_EQ(cover.sourceBottom, 1.0);
  EXPECT_EQ(placeOnScreen(400, 200, Fit::stretch), Placement{});
}

// Stored a b c / d e f; each EXIF orientation shown as its definition says.
TEST(Orientation, TurnsAndMirrorsAsExifDefinesEachValue) {
  RgbaImage stored{3, 2, {}};
  for (std::uint8_t i = 0; i < 6; ++i) stored.pixels.push_back(Rgba8{static_cast<std::uint8_t>('a' + i), 0, 0, 255});
  const std::vector<std::pair<int, std::string>> cases = {{1, "abc/def"},  {2, "cba/fed"},  {3, "fed/cba"},
                                                          {4, "def/abc"},  {5, "ad/be/cf"}, {6, "da/eb/fc"},
                                                          {7, "fc/eb/da"}, {8, "cf/be/ad"}};
  for (const auto& [orientation, expected] : cases) {
    const RgbaImage shown = orient(stored, orientation);
    std::string rows;
    for (int y = 0; y < shown.height; ++y) {
      if (y > 0) rows += '/';
      for (int x = 0; x < shown.width; ++x)
        rows += static_cast<char>(shown.pixels[static_cast<std::size_t>(y * shown.width + x)].r);
    }
    EXPECT_EQ(rows, expected) << "orientation " << orientation;
  }
}

// Every QOI operation once, by hand: ImageMagick writes no QOI to compare with.
TEST(QoiDecoding, TakesEveryOperationAndRefusesDataCutShort) {
  const std::vector<std::uint8_t> header = {'q', 'o', 'i', 'f', 0, 0, 0, 4, 0, 0, 0, 2, 4, 0};
  const std::vector<std::uint8_t> ops = {
      0xFE, 10,   20, 30,     // RGB
      0x76,                   // DIFF: red +1, green -1, blue 0
      0xA5, 0xA5,             // LUMA: green +5, red +7, blue +2
      0x09,                   // INDEX: the first colour's slot
      0xC2,                   // RUN of 3
      0xFF, 1,    2,  3,  4,  // RGBA
  };
  const std::vector<std::uint8_t> end = {0, 0, 0, 0, 0, 0, 0, 1};
  const testing::TempFolder folder;
  std::vector<std::uint8_t> file = header;
  file.insert(file.end(), ops.begin(), ops.end());
  file.insert(file.end(), end.begin(), end.end());
  testing::writeBytes(folder / "a.qoi", file);
  const RgbaImage image = loadImage(folder / "a.qoi").rgba;
  const Rgba8 first{10, 20, 30, 255};
  EXPECT_EQ(image.pixels, (std::vector<Rgba8>{
                              first, {11, 19, 30, 255}, {18, 24, 32, 255}, first, first, first, first, {1, 2, 3, 4}}));

  file = header;
  file.insert(file.end(), ops.begin(), ops.end() - 5);  // the last pixel's operation is missing
  testing::writeBytes(folder / "b.qoi", file);
  try {
    (void)loadImage(folder / "b.qoi");
    ADD_FAILURE() << "a QOI cut short was read";
  } catch (const VeldranError& error) {
    EXPECT_NE(std::string(error.what()).find("cut short"), std::string::npos) << error.what();
  }
}

// The counts come from the show's own run; these are the passes the show
// must make, so a fault in either the show or the count fails here.
TEST(FadePasses, AreThePassesTheShowMakes) {
  struct Case {
    const char* name;
    std::uint8_t fill;  // every palette byte
    std::uint8_t fadeIn;
    int fadeInPasses, fadeOutPasses;
  };
  const Case cases[] = {
      {"levels up to 63", 63, 1, 64, 64},
      {"bytes above 63, capped by the fade-in", 255, 1, 64, 64},
      {"bytes above 63 counted down from themselves", 255, 0, 0, 256},
      {"a black palette still takes one pass each way", 0, 1, 1, 1},
  };
  const testing::TempFolder folder;
  for (const Case& c : cases) {
    PictureBlock block;
    block.blockPalette.fill(c.fill);
    block.trailer = BlockTrailer{c.fadeIn, 1, 0, 0, 1};
    std::vector<std::uint8_t> blockBytes(kBlockSize);
    block.writeTo(std::span(blockBytes).first<kBlockSize>());
    testing::writeBytes(folder / "picture", testing::fakePicture("linux", blockBytes));
    const FadePasses passes = countFadePasses(folder / "picture");
    EXPECT_EQ(passes.fadeIn, c.fadeInPasses) << c.name;
    EXPECT_EQ(passes.fadeOut, c.fadeOutPasses) << c.name;
  }
}

}  // namespace
}  // namespace selfshow::veldran
