/*
 * Picks the decoder for an image from its first bytes, falling back on its name ending. One
 * constant table pairs a format's name, signature test, name endings and decoder, and the lookups
 * and the list of names for messages are all drawn from it. A lookup walks the table from the top
 * and takes the first test that passes, so the order of the rows is part of the logic. Callers get
 * pointers into that table, which lives as long as the program, and then call the row's decoder
 * themselves.
 */
#include "veldran/decode/image_formats.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "veldran/core/case_folding.h"
#include "veldran/decode/bmp_decoding.h"
#include "veldran/decode/gif_decoding.h"
#include "veldran/decode/jpeg_decoding.h"
#include "veldran/decode/pcx_decoding.h"
#include "veldran/decode/png_decoding.h"
#include "veldran/decode/pnm_decoding.h"
#include "veldran/decode/qoi_decoding.h"
#include "veldran/decode/tga_decoding.h"
#include "veldran/decode/tiff_decoding.h"
#include "veldran/decode/webp_decoding.h"

namespace selfshow::veldran {

namespace {

using namespace std::literals;

bool startsWith(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
  // The offset is compared first because the subtraction is unsigned: looking for "WEBP" at 8 in a
  // 6-byte file would otherwise wrap 6 - 8 to a huge count and read past the end.
  return offset <= bytes.size() && text.size() <= bytes.size() - offset &&
         std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                    [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool isPng(std::span<const std::uint8_t> b) { return startsWith(b, 0, "\x89PNG\r\n\x1A\n"sv); }
bool isJpeg(std::span<const std::uint8_t> b) { return startsWith(b, 0, "\xFF\xD8\xFF"sv); }
bool isGif(std::span<const std::uint8_t> b) { return startsWith(b, 0, "GIF87a"sv) || startsWith(b, 0, "GIF89a"sv); }
bool isBmp(std::span<const std::uint8_t> b) { return startsWith(b, 0, "BM"sv); }
// The sv suffix keeps the zero byte in the text. As a plain C string "MM\0*" would end after two
// characters, and any file starting with MM would pass.
bool isTiff(std::span<const std::uint8_t> b) { return startsWith(b, 0, "II*\0"sv) || startsWith(b, 0, "MM\0*"sv); }
bool isWebp(std::span<const std::uint8_t> b) { return startsWith(b, 0, "RIFF"sv) && startsWith(b, 8, "WEBP"sv); }
bool isQoi(std::span<const std::uint8_t> b) { return startsWith(b, 0, "qoif"sv); }
bool isPnm(std::span<const std::uint8_t> b) {
  return b.size() >= 3 && b[0] == 'P' && b[1] >= '1' && b[1] <= '6' && std::isspace(b[2]);
}
// The maker's mark, a version of 0 to 5 and run-length encoding.
bool isPcx(std::span<const std::uint8_t> b) { return b.size() >= 3 && b[0] == 0x0A && b[1] <= 5 && b[2] == 1; }

// A TGA has no signature: a header whose every field holds a value the
// format allows, taken only when no signature matched.
bool looksLikeTga(std::span<const std::uint8_t> b) {
  if (b.size() < 18) return false;
  const int mapType = b[1], type = b[2], depth = b[16], descriptor = b[17];
  const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  // The low three bits give the kind of image and 8 marks run-length encoding, so types 1 and 9
  // both come out as 1, the colour-mapped kind, which must agree with the map type.
  const bool mapped = (type & 7) == 1;
  // Without a colour map, the five bytes that would describe it must all be 0.
  const bool mapFieldsEmpty = mapType == 1 || (b[3] | b[4] | b[5] | b[6] | b[7]) == 0;
  return (mapType == 0 || mapType == 1) && mapped == (mapType == 1) && knownType && knownDepth && mapFieldsEmpty &&
         (descriptor & 0xC0) == 0 && (b[12] | b[13]) != 0 && (b[14] | b[15]) != 0;
}

constexpr std::string_view kPng[] = {".png"};
constexpr std::string_view kJpeg[] = {".jpg", ".jpeg", ".jpe", ".jfif"};
constexpr std::string_view kGif[] = {".gif"};
constexpr std::string_view kBmp[] = {".bmp", ".dib"};
constexpr std::string_view kTiff[] = {".tif", ".tiff"};
constexpr std::string_view kWebp[] = {".webp"};
constexpr std::string_view kQoi[] = {".qoi"};
constexpr std::string_view kPcx[] = {".pcx"};
constexpr std::string_view kPnm[] = {".pnm", ".pbm", ".pgm", ".ppm"};
constexpr std::string_view kTga[] = {".tga"};

// TGA stays last: its test only weighs plausible header values, so a row below it could lose files
// to it.
constexpr ImageFormat kFormats[] = {
    {"PNG", isPng, kPng, false, decodePng},     {"JPEG", isJpeg, kJpeg, false, decodeJpeg},
    {"GIF", isGif, kGif, false, decodeGif},     {"BMP", isBmp, kBmp, false, decodeBmp},
    {"TIFF", isTiff, kTiff, false, decodeTiff}, {"WebP", isWebp, kWebp, false, decodeWebp},
    {"QOI", isQoi, kQoi, false, decodeQoi},     {"PCX", isPcx, kPcx, false, decodePcx},
    {"PNM", isPnm, kPnm, false, decodePnm},     {"TGA", looksLikeTga, kTga, true, decodeTga},
};

}  // namespace

std::span<const ImageFormat> imageFormats() { return kFormats; }

const ImageFormat* findImageFormat(std::span<const std::uint8_t> start, std::string_view extension) {
  // Bounded by the actual size too, since first() must not be asked for more bytes than there are.
  start = start.first(std::min(start.size(), kSignatureBytes));
  for (const ImageFormat& format : kFormats) {
    if (format.hasSignature(start)) return &format;
  }
  // A name ending counts only for a format that allows it, so a file called .png without PNG's
  // signature gives null, while .tga is accepted even if the header test failed.
  const ImageFormat* named = formatNamedBy(extension);
  return named != nullptr && named->knownByExtension ? named : nullptr;
}

const ImageFormat* formatNamedBy(std::string_view extension) {
  const std::string lower = lowerCase(extension);
  const auto named = std::find_if(std::begin(kFormats), std::end(kFormats), [&](const ImageFormat& format) {
    // The endings are stored in lower case with their dot, so ".JPG" finds JPEG but "jpg" finds
    // nothing.
    return std::find(format.extensions.begin(), format.extensions.end(), lower) != format.extensions.end();
  });
  return named == std::end(kFormats) ? nullptr : &*named;
}

std::string readableFormats() {
  std::string list;
  for (std::size_t i = 0; i < std::size(kFormats); ++i) {
    // With ten formats, " or " goes in at i = 9 and commas before that, ending the list "PNM or
    // TGA".
    if (i > 0) list += i + 1 == std::size(kFormats) ? " or " : ", ";
    list += kFormats[i].name;
  }
  return list;
}

}  // namespace selfshow::veldran
