#include "veldran/decode/png_decoding.h"

#include <png.h>

#include <algorithm>
#include <optional>
#include <string>

#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::size_t kFeedBytes = 4096;
// The signature, then IHDR, which must come first: its length and type, 13
// bytes of data (width and height first) and its CRC.
constexpr std::size_t kSizeAt = 16;
constexpr std::size_t kHeaderBytes = 8 + 8 + 13 + 4;

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
  return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// Where the image is whole: the last pass with pixels in it, and that pass's
// last row. Without interlacing, the one pass and the last row.
struct LastRow {
  int pass;
  png_uint_32 row;
};
LastRow lastRow(png_uint_32 width, png_uint_32 height, bool interlaced) {
  if (!interlaced) return {0, height - 1};
  constexpr unsigned kRowStart[] = {0, 0, 4, 0, 2, 0, 1}, kRowStep[] = {8, 8, 8, 4, 4, 2, 2};
  constexpr unsigned kColumnStart[] = {0, 4, 0, 2, 0, 1, 0};
  for (int pass = 6; pass > 0; --pass) {
    if (width > kColumnStart[pass] && height > kRowStart[pass]) {
      return {pass, kRowStart[pass] + (height - 1 - kRowStart[pass]) / kRowStep[pass] * kRowStep[pass]};
    }
  }
  return {0, (height - 1) / 8 * 8};
}

// What the callbacks build, and why they stopped libpng if they did. They
// run inside libpng's C frames, where nothing may be thrown: a failure is
// kept here and libpng is stopped with png_error.
struct Decoding {
  const SizeCheck& checkSize;
  LoadedImage loaded;
  std::vector<std::uint8_t> indices;  // a palette image of the screen's size: its pixels as stored
  bool keepIndices = false;
  LastRow last{0, 0};
  bool complete = false;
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

void onInfo(png_structp png, png_infop info) {
  Decoding& d = decodingOf(png);
  png_uint_32 width = 0, height = 0;
  int depth = 0, colourType = 0, interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colourType, &interlace, nullptr, nullptr);
  try {
    d.checkSize(width, height);
  } catch (const VeldranError& error) {
    d.failure = error;
    png_error(png, "refused");
  }
  d.keepIndices = colourType == PNG_COLOR_TYPE_PALETTE && width == kVgaWidth && height == kVgaHeight;
  if (d.keepIndices) {
    png_set_packing(png);  // 1, 2 and 4-bit indices to a byte each
    png_colorp colours = nullptr;
    int count = 0;
    png_get_PLTE(png, info, &colours, &count);
    png_bytep alphas = nullptr;
    int alphaCount = 0;
    png_get_tRNS(png, info, &alphas, &alphaCount, nullptr);
    IndexedImage indexed;
    for (int i = 0; i < count; ++i) {
      const auto alpha = i < alphaCount ? alphas[i] : std::uint8_t{255};
      indexed.palette.push_back(Rgba8{colours[i].red, colours[i].green, colours[i].blue, alpha});
    }
    d.loaded.indexed = std::move(indexed);
    d.indices.resize(std::size_t{width} * height);
  } else {
    png_set_expand(png);  // palette to RGB, grey below 8 bits to 8, tRNS to alpha
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  d.last = lastRow(width, height, interlace != PNG_INTERLACE_NONE);
  (void)png_set_interlace_handling(png);
  png_read_update_info(png, info);
  d.loaded.rgba = RgbaImage{static_cast<int>(width), static_cast<int>(height), {}};
  d.loaded.rgba.pixels.resize(std::size_t{width} * height);
}

void onRow(png_structp png, png_bytep row, png_uint_32 y, int pass) {
  Decoding& d = decodingOf(png);
  if (row == nullptr) return;
  const std::size_t width = static_cast<std::size_t>(d.loaded.rgba.width);
  auto* target = d.keepIndices ? d.indices.data() + y * width
                               : reinterpret_cast<std::uint8_t*>(d.loaded.rgba.pixels.data() + y * width);
  png_progressive_combine_row(png, target, row);
  // With interlacing libpng hands rows over more than once a pass, to fill
  // the display early; the final pass's last row comes last.
  if (pass == d.last.pass && y >= d.last.row) d.complete = true;
}

struct ReadStruct {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ReadStruct() = default;
  ReadStruct(const ReadStruct&) = delete;
  ReadStruct& operator=(const ReadStruct&) = delete;
  ~ReadStruct() { png_destroy_read_struct(&png, &info, nullptr); }
};

// Feeds libpng until the image is whole. Holds nothing that needs
// destroying between libpng's longjmp and its landing here.
bool feed(png_structp png, png_infop info, std::span<const std::uint8_t> bytes, Decoding& d) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  for (std::size_t at = 0; at < bytes.size() && !d.complete;) {
    const std::size_t n = std::min(kFeedBytes, bytes.size() - at);
    png_process_data(png, info, const_cast<png_bytep>(bytes.data() + at), n);
    at += n;
  }
  return true;
}

}  // namespace

LoadedImage decodePng(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize) {
  // An absurd size is refused from IHDR's bytes, even where nothing follows
  // them for libpng to start on; libpng checks the rest of IHDR.
  constexpr std::uint32_t kIhdr = 0x49484452;
  if (bytes.size() >= kSizeAt + 8 && be32(bytes, kSizeAt - 4) == kIhdr) {
    checkSize(be32(bytes, kSizeAt), be32(bytes, kSizeAt + 4));
  }
  if (bytes.size() < kHeaderBytes) failBadInput("the PNG header is cut short");
  Decoding d{checkSize, {}, {}, false, {0, 0}, false, std::nullopt, {}};
  ReadStruct read;
  read.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &d, onError, onWarning);
  if (read.png != nullptr) read.info = png_create_info_struct(read.png);
  if (read.info == nullptr) failBadInput("cannot decode the PNG image: out of memory");
  png_set_progressive_read_fn(read.png, &d, onInfo, onRow, nullptr);
  const bool fed = feed(read.png, read.info, bytes, d);
  if (d.failure) throw *d.failure;
  if (!fed) failBadInput("cannot decode the PNG image (" + d.libpngError + "); the file is corrupt");
  if (!d.complete) failBadInput("the PNG data is cut short");

  if (d.keepIndices) {
    IndexedImage& indexed = *d.loaded.indexed;
    // An index past the palette's end shows as black, as a decoder shows it.
    for (const std::uint8_t index : d.indices) {
      if (index >= indexed.palette.size()) indexed.palette.resize(index + 1u, Rgba8{0, 0, 0, 255});
    }
    std::transform(d.indices.begin(), d.indices.end(), d.loaded.rgba.pixels.begin(),
                   [&](std::uint8_t index) { return indexed.palette[index]; });
    indexed.indices = std::move(d.indices);
  }
  return std::move(d.loaded);
}

}  // namespace selfshow::veldran
