// Every format and variant ImageMagick writes, made here by ImageMagick from
// one photo-like image (with alpha where the variant keeps it), read by
// veldran and compared with ImageMagick's own decoding of the same file:
// 40 dB or more, or a refusal that names what is refused. A wrong decoding
// (colours inverted, rows upside down) fails by far.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "tests/veldran/veldran_fixture.h"
#include "veldran/decode/image_loading.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran::testing {
namespace {

struct Variant {
  std::string name;
  std::string file;                  // its name, which gives ImageMagick the format
  std::vector<std::string> options;  // ImageMagick's, before the output
  bool alpha = false;                // made from the image with alpha
  std::string refusal = {};          // a part of veldran's message, if it refuses the variant
  bool topDown = false;              // a BMP turned top-down here (ImageMagick writes them bottom-up)
  friend void PrintTo(const Variant& c, std::ostream* os) { *os << c.name; }
};

const std::vector<Variant>& variants() {
  static const std::vector<Variant> table = {
      {"JpegRgb", "a.jpg", {"-quality", "95"}},
      {"JpegGrey", "a.jpg", {"-colorspace", "Gray", "-quality", "95"}},
      {"JpegCmyk", "a.jpg", {"-colorspace", "CMYK", "-quality", "95"}},
      {"JpegProgressive", "a.jpg", {"-interlace", "Plane", "-quality", "95"}},
      {"PngRgba", "a.png", {}, true},
      {"PngGrey", "a.png", {"-colorspace", "Gray"}},
      {"PngGreyAlpha", "a.png", {"-colorspace", "Gray", "-define", "png:color-type=4"}, true},
      {"Png16Bit", "a.png", {"-depth", "16"}},
      {"PngPaletteTransparent", "PNG8:a.png", {"-colors", "64"}, true},
      {"PngInterlaced", "a.png", {"-interlace", "PNG"}},
      {"GifTransparent", "a.gif", {}, true},
      {"GifInterlaced", "a.gif", {"-interlace", "GIF"}},
      {"Bmp1Bit", "BMP3:a.bmp", {"-monochrome"}},
      {"Bmp4Bit", "BMP3:a.bmp", {"-colors", "16", "-type", "Palette", "-define", "bmp:format=bmp3"}},
      {"Bmp8Bit", "BMP3:a.bmp", {"-colors", "200", "-type", "Palette"}},
      {"Bmp8BitRle", "BMP3:a.bmp", {"-colors", "200", "-type", "Palette", "-compress", "RLE"}},
      {"Bmp16Bit", "a.bmp", {"-define", "bmp:subtype=RGB565"}},
      {"Bmp24Bit", "BMP3:a.bmp", {"-type", "TrueColor"}},
      {"Bmp32Bit", "a.bmp", {"-type", "TrueColorAlpha"}, true},
      {"BmpTopDown", "BMP3:a.bmp", {"-type", "TrueColor"}, false, {}, true},
      {"TgaBottomLeft", "a.tga", {}},
      {"TgaNamedOtherwise", "TGA:a.img", {}},
      {"TgaTopLeft", "a.tga", {"-orient", "TopLeft"}},
      {"TgaRle", "a.tga", {"-compress", "RLE"}},
      {"Tga8BitGrey", "a.tga", {"-colorspace", "Gray"}},
      {"Tga8BitMapped", "a.tga", {"-colors", "64", "-type", "Palette"}},
      {"Tga16Bit", "a.tga", {"-depth", "5"}},
      {"Tga32Bit", "a.tga", {}, true},
      {"TiffRgb", "a.tif", {}},
      {"TiffCmyk", "a.tif", {"-colorspace", "CMYK"}},
      {"TiffPlanar", "a.tif", {"-interlace", "Plane"}},
      {"TiffTiled", "a.tif", {"-define", "tiff:tile-geometry=32x32"}},
      {"TiffBottomLeft", "a.tif", {"-orient", "BottomLeft", "-define", "tiff:rows-per-strip=5"}},
      {"Tiff16Bit", "a.tif", {"-depth", "16"}},
      {"Pcx24Bit", "a.pcx", {}},
      {"Pcx8Bit", "a.pcx", {"-colors", "200", "-type", "Palette"}},
      {"Pcx1Bit", "a.pcx", {"-monochrome"}},
      {"WebpLossy", "a.webp", {"-quality", "100"}},
      {"WebpLossless", "a.webp", {"-define", "webp:lossless=true"}},
      {"WebpAlpha", "a.webp", {"-define", "webp:lossless=true"}, true},
      // Of an animation, the first frame (here the image; the second its negative).
      {"WebpAnimated", "a.webp", {"(", "+clone", "-negate", ")", "-define", "webp:lossless=true"}},
      {"PnmP1", "PBM:a.pnm", {"-compress", "none"}},
      {"PnmP2", "PGM:a.pnm", {"-compress", "none"}},
      {"PnmP3", "PPM:a.pnm", {"-compress", "none"}},
      {"PnmP4", "PBM:a.pnm", {}},
      {"PnmP5", "PGM:a.pnm", {}},
      {"PnmP6", "PPM:a.pnm", {}},
      {"Pnm16Bit", "PPM:a.pnm", {"-depth", "16"}},
  };
  return table;
}

std::string quoted(const std::string& word) { return "'" + word + "'"; }

// The rows of an uncompressed BMP in the other order, and its height negative,
// which says so.
void turnTopDown(const std::filesystem::path& bmp) {
  auto bytes = readBytes(bmp);
  const auto le32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24);
  };
  const auto offset = static_cast<std::size_t>(le32(10)), width = static_cast<std::size_t>(le32(18));
  const auto height = static_cast<std::size_t>(le32(22)), bits = std::size_t{bytes[28]};
  const std::size_t stride = (width * bits + 31) / 32 * 4;
  std::vector<std::uint8_t> rows(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                 bytes.begin() + static_cast<std::ptrdiff_t>(offset + height * stride));
  for (std::size_t y = 0; y < height; ++y) {
    std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>((height - 1 - y) * stride), stride,
                bytes.begin() + static_cast<std::ptrdiff_t>(offset + y * stride));
  }
  const auto negative = static_cast<std::uint32_t>(-static_cast<std::int32_t>(height));
  for (int i = 0; i < 4; ++i) bytes[22 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(negative >> (8 * i));
  writeBytes(bmp, bytes);
}

bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

// ImageMagick's decoding of `path` as 8-bit RGBA, turned as the file says.
// (ImageMagick 6 writes a TGA's rows top first but labels them bottom-left,
// and reads them back without turning them: its plain decoding agrees with
// its own files and disagrees with every other TGA's header.)
std::vector<std::uint8_t> imageMagickRgba(const std::string& path, const std::filesystem::path& raw) {
  if (!run("convert " + quoted(path + "[0]") + " -auto-orient -colorspace sRGB -depth 8 " +
           quoted("rgba:" + raw.string()))) {
    return {};
  }
  return readBytes(raw);
}

// Over black, so that the colour of a transparent pixel does not count.
double psnr(const RgbaImage& image, const std::vector<std::uint8_t>& reference) {
  double squares = 0;
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const Rgba8 p = image.pixels[i];
    const std::uint8_t* r = &reference[4 * i];
    const auto over = [](int c, int a) { return c * a / 255.0; };
    const double d[] = {over(p.r, p.a) - over(r[0], r[3]), over(p.g, p.a) - over(r[1], r[3]),
                        over(p.b, p.a) - over(r[2], r[3]), double(p.a) - r[3]};
    for (const double v : d) squares += v * v;
  }
  const double mse = squares / (4.0 * static_cast<double>(image.pixels.size()));
  return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

class FormatTable : public ::testing::TestWithParam<Variant> {};

TEST_P(FormatTable, ReadsAsImageMagickDoesOrIsRefusedByName) {
  if (!run("command -v convert")) GTEST_SKIP() << "ImageMagick's convert is not installed";
  const Variant& v = GetParam();
  const TempFolder folder;
  RgbaImage source = photoLike(96, 64);
  if (v.alpha) {
    for (std::size_t i = 0; i < source.pixels.size(); ++i) {
      source.pixels[i].a = static_cast<std::uint8_t>(255 - (i % 96) * 255 / 95);
    }
  }
  savePng(folder / "source.png", source);
  const std::size_t colon = v.file.find(':');
  const std::filesystem::path file = folder / v.file.substr(colon == std::string::npos ? 0 : colon + 1);
  const std::string prefix = colon == std::string::npos ? "" : v.file.substr(0, colon + 1);
  std::string command = "convert " + quoted((folder / "source.png").string());
  for (const auto& option : v.options) command += " " + quoted(option);
  ASSERT_TRUE(run(command + " " + quoted(prefix + file.string()))) << command;
  if (v.topDown) turnTopDown(file);

  const auto reference = imageMagickRgba(prefix + file.string(), folder / "reference.rgba");
  ASSERT_EQ(reference.size(), 96u * 64u * 4u) << "ImageMagick cannot read back its own " << v.name;
  try {
    const LoadedImage loaded = loadImage(file);
    EXPECT_TRUE(v.refusal.empty()) << v.name << " was read, where it should be refused";
    ASSERT_EQ(loaded.rgba.width, 96);
    ASSERT_EQ(loaded.rgba.height, 64);
    EXPECT_GE(psnr(loaded.rgba, reference), 40.0) << v.name;
  } catch (const VeldranError& error) {
    EXPECT_FALSE(v.refusal.empty()) << v.name << " refused: " << error.what();
    if (!v.refusal.empty()) {
      EXPECT_NE(std::string(error.what()).find(v.refusal), std::string::npos) << error.what();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Variants, FormatTable, ::testing::ValuesIn(variants()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace selfshow::veldran::testing
