// TGA, QOI and PNM as their formats define them, where writers and readers
// meet in files the format table's ImageMagick files do not show: a TGA's
// extension area deciding what its alpha bits are, grey with alpha, and what
// each format forbids, refused; and headers of large images without their
// pixels, refused as cut short before anything is allocated for them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "veldran/decode/png_decoding.h"
#include "veldran/decode/pnm_decoding.h"
#include "veldran/decode/qoi_decoding.h"
#include "veldran/decode/tga_decoding.h"
#include "veldran/decode/tiff_decoding.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran::testing {
namespace {

using namespace std::literals;
using Bytes = std::vector<std::uint8_t>;

const SizeCheck kAnySize = [](std::uint64_t, std::uint64_t) {};

// A TGA of two pixels side by side, rows from the top, of image `type` and
// `bits` a pixel, `alphaBits` in its descriptor, and the pixel data as given.
Bytes tga(std::uint8_t type, std::uint8_t bits, std::uint8_t alphaBits, const Bytes& data) {
  Bytes b = {0, 0, type, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 1, 0, bits, static_cast<std::uint8_t>(0x20 | alphaBits)};
  for (const std::uint8_t byte : data) b.push_back(byte);  // (GCC's bounds warning misreads an insert here)
  return b;
}

// The same with a version 2 extension area whose attributes type is `attributes`.
Bytes withExtensionArea(Bytes b, std::uint8_t attributes) {
  const auto area = static_cast<std::uint32_t>(b.size());
  Bytes extension(495, 0);
  extension[0] = 0xEF, extension[1] = 0x01;  // its size, 495
  extension[494] = attributes;
  b.insert(b.end(), extension.begin(), extension.end());
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(area >> (8 * i)));
  b.insert(b.end(), 4, 0);  // no developer area
  const std::string signature = "TRUEVISION-XFILE.";
  b.insert(b.end(), signature.begin(), signature.end());
  b.push_back(0);
  return b;
}

// Two 32-bit pixels, blue green red alpha: red half covered, green uncovered.
const Bytes kTwoPixels32 = {0, 0, 255, 128, 0, 255, 0, 0};
// Two 16-bit pixels (A1R5G5B5), both with the alpha bit 0: red, blue.
const Bytes kTwoPixels16 = {0x00, 0x7C, 0x1F, 0x00};

struct Shown {
  const char* name;
  Bytes file;
  std::vector<Rgba8> pixels;
  friend void PrintTo(const Shown& c, std::ostream* os) { *os << c.name; }
};

class TgaAlpha : public ::testing::TestWithParam<Shown> {};

TEST_P(TgaAlpha, CountsWhereTheFileSaysItIsAlpha) {
  EXPECT_EQ(decodeTga(GetParam().file, kAnySize).rgba.pixels, GetParam().pixels);
}

const std::vector<Rgba8> kOpaque32 = {{255, 0, 0, 255}, {0, 255, 0, 255}};
const std::vector<Rgba8> kOpaque16 = {{255, 0, 0, 255}, {0, 0, 255, 255}};

INSTANTIATE_TEST_SUITE_P(
    Cases, TgaAlpha,
    ::testing::Values(
        Shown{"NoExtensionAreaAlphaBits", tga(2, 32, 8, kTwoPixels32), {{255, 0, 0, 128}, {0, 255, 0, 0}}},
        Shown{"NoExtensionAreaNoAlphaBits", tga(2, 32, 0, kTwoPixels32), kOpaque32},
        Shown{"NoExtensionAreaEveryAlphaZero", tga(2, 16, 1, kTwoPixels16), kOpaque16},
        Shown{"AttributesNoAlpha", withExtensionArea(tga(2, 32, 8, kTwoPixels32), 0), kOpaque32},
        Shown{"AttributesUndefinedIgnorable", withExtensionArea(tga(2, 32, 8, kTwoPixels32), 1), kOpaque32},
        Shown{"AttributesUndefinedRetained", withExtensionArea(tga(2, 32, 8, kTwoPixels32), 2), kOpaque32},
        Shown{"AttributesUndefinedRle16",
              withExtensionArea(tga(10, 16, 1, {0x81, 0x00, 0x7C}), 2),
              {{255, 0, 0, 255}, {255, 0, 0, 255}}},
        Shown{"AttributesAlpha", withExtensionArea(tga(2, 32, 8, kTwoPixels32), 3), {{255, 0, 0, 128}, {0, 255, 0, 0}}},
        // Premultiplied: half-covered 128 red is full red at half cover.
        Shown{"AttributesPremultiplied",
              withExtensionArea(tga(2, 32, 8, {0, 0, 128, 128, 0, 0, 0, 0}), 4),
              {{255, 0, 0, 128}, {0, 0, 0, 0}}},
        Shown{"GreyWithAlpha", tga(3, 16, 8, {200, 255, 50, 128}), {{200, 200, 200, 255}, {50, 50, 50, 128}}},
        Shown{"GreyWithAlphaRle", tga(11, 16, 8, {0x81, 90, 255}), {{90, 90, 90, 255}, {90, 90, 90, 255}}}),
    [](const auto& test) { return std::string(test.param.name); });

struct Refusal {
  const char* name;
  Bytes file;
  decltype(&decodeTga) decode;
  const char* message;
  friend void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }
};

class Forbidden : public ::testing::TestWithParam<Refusal> {};

TEST_P(Forbidden, IsRefusedWithWhy) {
  try {
    (void)GetParam().decode(GetParam().file, kAnySize, {});
    FAIL() << "decoded";
  } catch (const VeldranError& error) {
    EXPECT_EQ(error.exitCode(), kExitBadInput);
    EXPECT_NE(std::string(error.what()).find(GetParam().message), std::string::npos) << error.what();
  }
}

Bytes qoi(std::uint32_t width, std::uint32_t height, std::uint8_t channels, std::uint8_t colourspace, Bytes data) {
  Bytes b = {'q', 'o', 'i', 'f'};
  for (const std::uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  b.insert(b.end(), {channels, colourspace});
  for (const std::uint8_t byte : data) b.push_back(byte);
  return b;
}

Bytes text(std::string_view s) { return {s.begin(), s.end()}; }

void putBe32(Bytes& b, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
}

// A PNG whose IHDR says 10000×10000 RGB, followed by the start of a tiny IDAT.
Bytes pngWithoutItsPixels() {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes ihdr = text("IHDR");
  putBe32(ihdr, 10000);
  putBe32(ihdr, 10000);
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});
  putBe32(png, 13);
  png.insert(png.end(), ihdr.begin(), ihdr.end());
  putBe32(png, static_cast<std::uint32_t>(crc32(0, ihdr.data(), static_cast<uInt>(ihdr.size()))));
  putBe32(png, 12);
  const Bytes idat = text("IDAT\x78\x9C\x01\x02\x03\x04\x05\x06\x07\x08"sv);
  png.insert(png.end(), idat.begin(), idat.end());
  return png;
}

// A little-endian TIFF of 10000×10000 grey whose one strip lies far past the file's end.
Bytes tiffWithoutItsPixels() {
  Bytes tiff = {'I', 'I', 42, 0, 8, 0, 0, 0, 7, 0};
  const auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
    for (const std::uint16_t v : {tag, type})
      tiff.insert(tiff.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    tiff.insert(tiff.end(), {1, 0, 0, 0});
    for (int shift = 0; shift < 32; shift += 8) tiff.push_back(static_cast<std::uint8_t>(value >> shift));
  };
  entry(256, 4, 10000);           // width
  entry(257, 4, 10000);           // length
  entry(258, 3, 8);               // bits a sample
  entry(262, 3, 1);               // black is zero
  entry(273, 4, 1'000'000);       // the strip's offset
  entry(278, 4, 10000);           // rows a strip
  entry(279, 4, 100'000'000);     // the strip's bytes
  tiff.insert(tiff.end(), 4, 0);  // no next directory
  return tiff;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Forbidden,
    ::testing::Values(
        // One packet of three pixels in an image of two.
        Refusal{"TgaRunPastTheEnd", tga(10, 24, 0, {0x82, 1, 2, 3}), decodeTga, "runs past the image's end"},
        Refusal{"TgaRawRunPastTheEnd", tga(10, 24, 0, {0x02, 1, 2, 3, 4, 5, 6, 7, 8, 9}), decodeTga,
                "runs past the image's end"},
        // A header of 10000×10000 with the pixels missing: refused before 400 MB are made for them.
        Refusal{"TgaPixelsMissing",
                [] {
                  Bytes b = tga(2, 32, 8, {});
                  b[12] = 0x10, b[13] = 0x27, b[14] = 0x10, b[15] = 0x27;
                  return b;
                }(),
                decodeTga, "cut short"},
        Refusal{"QoiNineChannels", qoi(1, 1, 9, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0, 1}), decodeQoi, "9 channels"},
        Refusal{"QoiColourSpace7", qoi(1, 1, 4, 7, {0xC0, 0, 0, 0, 0, 0, 0, 0, 1}), decodeQoi, "colour space 7"},
        Refusal{"QoiPixelsMissing", qoi(10000, 10000, 4, 0, {}), decodeQoi, "cut short"},
        Refusal{"PnmBitMapDigitTwo", text("P1\n2 1\n0 2\n"), decodePnm, "other than 0 and 1"},
        Refusal{"PngPixelsMissing", pngWithoutItsPixels(), decodePng, "cut short"},
        Refusal{"TiffPixelsMissing", tiffWithoutItsPixels(), decodeTiff, "cut short"}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace selfshow::veldran::testing
