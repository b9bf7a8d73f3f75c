// The pieces whose faults the command-line tests would only show from afar:
// header sizes, the placement on the screen, the fade passes.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "tests/veldran/fake_program.h"
#include "tests/veldran/veldran_fixture.h"
#include "veldran/decode/image_formats.h"
#include "veldran/decode/image_loading.h"
#include "veldran/decode/image_rows.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/show_run/show_passes.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {
namespace {

using namespace std::literals;

struct FormatCase {
  std::string name;
  std::vector<std::uint8_t> start;
  std::string extension;
  std::string_view format;  // empty: none
  friend void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<std::uint8_t> text(std::string_view s) { return {s.begin(), s.end()}; }

std::vector<FormatCase> formatCases() {
  std::vector<std::uint8_t> tga(18, 0);
  tga[2] = 2, tga[12] = 0x40, tga[13] = 0x01, tga[14] = 200, tga[16] = 24;  // 320×200 true colour
  std::vector<std::uint8_t> noTga = tga;
  noTga[16] = 12;  // no depth the format has
  return {
      {"Png", text("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR"sv), ".jpg", "PNG"},
      {"Jpeg", {0xFF, 0xD8, 0xFF, 0xE0}, "", "JPEG"},
      {"Gif", text("GIF87a"), ".png", "GIF"},
      {"Bmp", text("BM\0\0"sv), ".bmp", "BMP"},
      {"TiffBigEndian", text("MM\0*"sv), ".tif", "TIFF"},
      {"Webp", text("RIFF\0\0\0\0WEBPVP8 "sv), ".webp", "WebP"},
      {"Qoi", text("qoif"), ".qoi", "QOI"},
      {"Pnm", text("P6\n"), ".ppm", "PNM"},
      {"Pcx", {0x0A, 5, 1, 8}, ".pcx", "PCX"},
      {"TgaByItsHeader", tga, ".img", "TGA"},
      {"TgaByItsExtensionInAnyCase", noTga, ".TGA", "TGA"},
      {"ASignatureBeforeTheExtension", text("GIF89a"), ".tga", "GIF"},
      {"NeitherHeaderNorExtension", noTga, ".img", ""},
      {"Text", text("just some text"), ".png", ""},
      {"Nothing", {}, ".jpg", ""},
  };
}

class Format : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Format, IsKnownByItsSignatureElseByItsExtension) {
  const ImageFormat* format = findImageFormat(GetParam().start, GetParam().extension);
  EXPECT_EQ(format != nullptr ? format->name : "", GetParam().format);
}

INSTANTIATE_TEST_SUITE_P(Formats, Format, ::testing::ValuesIn(formatCases()),
                         [](const auto& test) { return test.param.name; });

// The words of the first line of `path` that holds `opening`, from after it
// to `closing`.
std::set<std::string> wordsAfter(const std::filesystem::path& path, const std::string& opening, char closing) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    const std::size_t at = line.find(opening);
    if (at == std::string::npos) continue;
    std::istringstream words(line.substr(at + opening.size(), line.find(closing, at) - at - opening.size()));
    return {std::istream_iterator<std::string>(words), std::istream_iterator<std::string>()};
  }
  return {};
}

// The fuzz targets and their seeds, one a format, named by its usual
// extension: the table's formats, no more and no fewer.
TEST(FormatTable, EachFormatHasItsFuzzTargetAndSeeds) {
  std::set<std::string> formats;
  for (const ImageFormat& format : imageFormats()) formats.insert(std::string(format.extensions.front().substr(1)));
  EXPECT_EQ(wordsAfter(SELFSHOW_SOURCE_DIR "/fuzz/CMakeLists.txt", "foreach(format ", ')'), formats);
  std::set<std::string> seeded = wordsAfter(SELFSHOW_SOURCE_DIR "/fuzz/make_corpus", "formats=(", ')');
  seeded.insert("qoi");  // which ImageMagick does not write: the script writes it itself
  EXPECT_EQ(seeded, formats);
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

// What cover keeps of a 3:4 portrait (9/16 of its height) and a 2:1 landscape
// (two thirds of its width), where each crop puts it.
TEST(Placement, CoverKeepsThePartTheCropNames) {
  struct Case {
    int width, height;
    Crop crop;
    double left, top;
  };
  const Case cases[] = {
      {300, 400, Crop{}, 0, 7.0 / 16 * 0.2},  // a portrait's upper part
      {300, 400, {0.5, 0}, 0, 0},
      {300, 400, {0.5, 0.5}, 0, 7.0 / 32},
      {300, 400, {0.5, 1}, 0, 7.0 / 16},
      {400, 200, Crop{}, 1.0 / 6, 0},  // a landscape's centre
      {400, 200, {0, 0.5}, 0, 0},
      {400, 200, {1, 0.5}, 1.0 / 3, 0},
  };
  for (const Case& c : cases) {
    const Placement at = placeOnScreen(c.width, c.height, Fit::cover, c.crop);
    EXPECT_DOUBLE_EQ(at.sourceLeft, c.left) << c.width << "x" << c.height << " " << c.crop.across;
    EXPECT_DOUBLE_EQ(at.sourceTop, c.top) << c.width << "x" << c.height << " " << c.crop.down;
    EXPECT_DOUBLE_EQ(at.sourceRight - at.sourceLeft, c.width > c.height ? 2.0 / 3 : 1.0);
    EXPECT_DOUBLE_EQ(at.sourceBottom - at.sourceTop, c.width > c.height ? 1.0 : 9.0 / 16);
    EXPECT_EQ(at.width * at.height, kVgaWidth * kVgaHeight) << "the screen filled";
  }
}

// Stored a b c / d e f; each EXIF orientation shown as its definition says,
// as the rows come in at full size and as blocks of a shrunk image (each
// letter a 640×480 block, so that the image is shrunk by 2).
TEST(Orientation, TurnsAndMirrorsAsExifDefinesEachValue) {
  const std::vector<std::pair<int, std::string>> cases = {{1, "abc/def"},  {2, "cba/fed"},  {3, "fed/cba"},
                                                          {4, "def/abc"},  {5, "ad/be/cf"}, {6, "da/eb/fc"},
                                                          {7, "fc/eb/da"}, {8, "cf/be/ad"}};
  for (const int letterSide : {1, 640}) {
    for (const auto& [orientation, expected] : cases) {
      // The letter's code in linear light survives the averaging of its block.
      ImageRows rows(3 * letterSide, 2 * letterSide, RowOrder::inBands, orientation);
      for (int y = 0; y < 2 * letterSide; ++y) {
        std::vector<Rgba8> row;
        for (int x = 0; x < 3 * letterSide; ++x)
          row.push_back(Rgba8{static_cast<std::uint8_t>('a' + 3 * (y / letterSide) + x / letterSide), 0, 0, 255});
        rows.put(y, row);
      }
      const RgbaImage shown = std::move(rows).take();
      const int block = letterSide == 1 ? 1 : letterSide / 2;
      std::string text;
      for (int y = 0; y < shown.height; y += block) {
        if (y > 0) text += '/';
        for (int x = 0; x < shown.width; x += block)
          text += static_cast<char>(shown.pixels[static_cast<std::size_t>(y * shown.width + x)].r);
      }
      EXPECT_EQ(text, expected) << "orientation " << orientation << ", letters of " << letterSide;
    }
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
