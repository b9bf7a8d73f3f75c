#include "veldran/decode/png_decoding.h"

#include <png.h>

#include <algorithm>
#include <optional>
#include <string>

#include "veldran/decode/image_rows.h"
#include "veldran/decode/palette_image.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::size_t kFeedBytes = 65536;
// The signature, then IHDR, which must come first: its length and type, 13
// bytes of data (width and height first) and its CRC.
constexpr std::size_t kSizeAt = 16;
constexpr std::size_t kHeaderBytes = 8 + 8 + 13 + 4;
// Deflate makes at most about 1032 bytes of 1: a file shorter than the
// image's rows over that cannot hold them.
constexpr std::uint64_t kMostDeflateRatio = 1032;

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// What the callbacks build, and why they stopped libpng if they did. They
// run inside libpng's C frames, where nothing may be thrown: a failure is
// kept here and libpng is stopped with png_error.
struct Decoding {
  const SizeCheck& checkSize;
  std::size_t fileBytes = 0;
  std::optional<ImageRows> rows;
  // A palette image of the screen's size: its palette and its pixels as stored.
  bool keepIndices = false;
  std::vector<Rgba8> palette;
  std::vector<std::uint8_t> indices;
  png_uint_32 width = 0;
  bool interlaced = false;
  std::uint64_t pixelsLeft = 0;
  std::optional<VeldranError> failure;
  std::string libpngError;
};

Decoding& decodingOf(png_structp png) { return *static_cast<Decoding*>(png_get_progressive_ptr(png)); }

void onError(png_structp png, png_const_charp message) {
  auto* decoding = static_cast<Decoding*>(png_get_error_ptr(png));
  if (decoding->libpngError.empty()) decoding->libpngError = message;
  png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp) {}

[[noreturn]] void stop(png_structp png, Decoding& d, const VeldranError& why) {
  d.failure = why;
  png_error(png, "refused");
}

void onInfo(png_structp png, png_infop info) {
  Decoding& d = decodingOf(png);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  try {
    d.checkSize(width, height);
    const std::uint64_t storedBytes = std::uint64_t{height} * (1 + png_get_rowbytes(png, info));
    if (d.fileBytes < storedBytes / kMostDeflateRatio) failBadInput("the PNG data is cut short");
  } catch (const VeldranError& error) {
    stop(png, d, error);
  }
  d.width = width;
  d.interlaced = interlace != PNG_INTERLACE_NONE;
  d.pixelsLeft = std::uint64_t{width} * height;
  d.keepIndices = colourType == PNG_COLOR_TYPE_PALETTE && width == kVgaWidth && height == kVgaHeight;
  if (d.keepIndices) {
    png_set_packing(png);  // 1, 2 and 4-bit indices to a byte each
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    for (int i = 0; i < count; ++i) {
      const auto alpha = i < alphaCount ? alphas[i] : std::uint8_t{255};
      d.palette.push_back(Rgba8{colours[i].red, colours[i].green, colours[i].blue, alpha});
    }
    d.indices.resize(std::size_t{width} * height);
  } else {
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    try {
      d.rows.emplace(static_cast<int>(width), static_cast<int>(height),
                     d.interlaced ? RowOrder::interlaced : RowOrder::inBands);
    } catch (const VeldranError& error) {
      stop(png, d, error);
    }
  }
  // No interlace handling: each pass's rows come as they are stored, only
  // the pass's own pixels, so that every pixel comes once and none has to
  // wait in a whole image for the passes after it.
  png_read_update_info(png, info);
}

void onRow(png_structp png, png_bytep row, png_uint_32 rowInPass, int pass) {
  Decoding& d = decodingOf(png);
  if (row == nullptr) return;
  const auto p = static_cast<unsigned>(pass);
  const png_uint_32 y = d.interlaced ? PNG_ROW_FROM_PASS_ROW(rowInPass, p) : rowInPass;
  const png_uint_32 first = d.interlaced ? PNG_PASS_START_COL(p) : 0;
  const png_uint_32 step = d.interlaced ? png_uint_32{1} << PNG_PASS_COL_SHIFT(p) : 1;
  const png_uint_32 count = d.width > first ? (d.width - first + step - 1) / step : 0;
  if (d.keepIndices) {
    for (png_uint_32 i = 0; i < count; ++i) d.indices[std::size_t{y} * d.width + first + i * step] = row[i];
  } else {
    d.rows->put(static_cast<int>(y), {reinterpret_cast<const Rgba8*>(row), count}, static_cast<int>(first),
                static_cast<int>(step));
  }
  d.pixelsLeft -= std::min<std::uint64_t>(d.pixelsLeft, count);
}

struct ReadStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ReadStruct() = default;
  ReadStruct(const ReadStruct&) = delete;
  ReadStruct& operator=(const ReadStruct&) = delete;
  ~ReadStruct() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Feeds libpng until the image is whole: data that goes on inflating past
// the image costs nothing. Holds nothing that needs destroying between
// libpng's longjmp and its landing here.
bool feed(png_structp png, png_infop info, std::span<const std::uint8_t> bytes, Decoding& d,
          const ByteRelease& release) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  bool started = false;
  for (std::size_t at = 0; at < bytes.size() && !(started && d.pixelsLeft == 0);) {
    const std::size_t n = std::min(kFeedBytes, bytes.size() - at);
    png_process_data(png, info, const_cast<png_bytep>(bytes.data() + at), n);
    at += n;
    started = d.width != 0;
    releaseBefore(release, at);
  }
  return true;
}

}  // namespace

LoadedImage decodePng(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize, const ByteRelease& release) {
  // An absurd size is refused from IHDR's bytes, even where nothing follows
  // them for libpng to start on; libpng checks the rest of IHDR.
  constexpr std::uint32_t kIhdr = 0x49484452;
  if (bytes.size() >= kSizeAt + 8 && be32(bytes, kSizeAt - 4) == kIhdr) {
    checkSize(be32(bytes, kSizeAt), be32(bytes, kSizeAt + 4));
  }
  if (bytes.size() < kHeaderBytes) failBadInput("the PNG header is cut short");
  Decoding d{checkSize, bytes.size(), {}, false, {}, {}, 0, false, 0, std::nullopt, {}};
  ReadStruct read;
  read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, onError, onWarning);
  if (read.png != nullptr) read.info = png_create_info_struct(read.png);
  if (read.info == nullptr) failBadInput("cannot decode the PNG image: out of memory");
  png_set_progressive_read_fn(read.png, &d, onInfo, onRow, nullptr);
  // Each chunk's CRC already guards the compressed data; zlib's second sum
  // over the inflated data costs a few percent of the decoding. Not every
  // libpng has the option (Debian 13's does not).
#ifdef PNG_IGNORE_ADLER32
  (void)png_set_option(read.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  const bool fed = feed(read.png, read.info, bytes, d, release);
  if (d.failure) throw *d.failure;
  if (!fed) failBadInput("cannot decode the PNG image (" + d.libpngError + "); the file is corrupt");
  if (d.width == 0 || d.pixelsLeft != 0) failBadInput("the PNG data is cut short");
  if (d.keepIndices) return paletteImage(kVgaWidth, kVgaHeight, std::move(d.palette), std::move(d.indices));
  return {std::move(*d.rows).take(), std::nullopt};
}

}  // namespace selfshow::veldran
