#include "veldran/decode/jpeg_decoding.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <string>

#include "veldran/decode/exif_orientation.h"
#include "veldran/decode/orientation.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// libjpeg reports errors through a callback that must not return; it jumps
// back to decodeJpeg's frame, which holds nothing that needs destroying
// between the jump and the landing.
struct ErrorManager {
  jpeg_error_mgr manager{};
  std::jmp_buf landing{};
  bool cutShort = false;
  char message[JMSG_LENGTH_MAX] = {};
};

ErrorManager& errorsOf(j_common_ptr info) { return *reinterpret_cast<ErrorManager*>(info->err); }

void onError(j_common_ptr info) {
  ErrorManager& errors = errorsOf(info);
  (*info->err->format_message)(info, errors.message);
  std::longjmp(errors.landing, 1);
}

// Warnings are for damage the decoder papers over. Data that runs out is
// filled with grey; that is a cut-short file, not a picture.
void onMessage(j_common_ptr info, int level) {
  if (level >= 0) return;
  ErrorManager& errors = errorsOf(info);
  if (info->err->msg_code == JWRN_JPEG_EOF) {
    errors.cutShort = true;
    (*info->err->format_message)(info, errors.message);
    std::longjmp(errors.landing, 1);
  }
}

constexpr int kExifMarker = JPEG_APP0 + 1;

struct Decompressor {
  jpeg_decompress_struct info{};
  Decompressor() = default;
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  ~Decompressor() { jpeg_destroy_decompress(&info); }
};

// Twice the screen's 320×240 in square pixels, either way up (the EXIF turn
// comes after the decoding).
unsigned dctDenominator(JDIMENSION width, JDIMENSION height) {
  const JDIMENSION longer = std::max(width, height), shorter = std::min(width, height);
  constexpr JDIMENSION kLonger = 2 * kVgaWidth, kShorter = 2 * kSquarePixelHeight;
  unsigned denominator = 8;
  while (denominator > 1 && (longer / denominator < kLonger || shorter / denominator < kShorter)) denominator /= 2;
  return denominator;
}

Rgba8 fromCmyk(const JSAMPLE* p, bool inverted) {
  const auto ink = [inverted](JSAMPLE v) { return inverted ? 255 - v : int{v}; };
  const int k = 255 - ink(p[3]);
  const auto channel = [k, &ink](JSAMPLE v) { return static_cast<std::uint8_t>(((255 - ink(v)) * k + 127) / 255); };
  return Rgba8{channel(p[0]), channel(p[1]), channel(p[2]), 255};
}

}  // namespace

LoadedImage decodeJpeg(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize) {
  ErrorManager errors;
  Decompressor decompressor;
  RgbaImage image;
  std::vector<JSAMPLE> row;
  jpeg_decompress_struct& info = decompressor.info;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = onError;
  errors.manager.emit_message = onMessage;
  if (setjmp(errors.landing) != 0) {
    if (errors.cutShort) failBadInput("the JPEG data is cut short");
    failBadInput(std::string("cannot decode the JPEG image (") + errors.message + "); the file is corrupt");
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_save_markers(&info, kExifMarker, 0xFFFF);
  (void)jpeg_read_header(&info, TRUE);
  checkSize(info.image_width, info.image_height);
  int orientation = 1;
  for (jpeg_saved_marker_ptr m = info.marker_list; m != nullptr; m = m->next) {
    if (m->marker == kExifMarker) orientation = exifOrientation({m->data, m->data_length});
    if (orientation != 1) break;
  }

  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  info.scale_num = 1;
  info.scale_denom = dctDenominator(info.image_width, info.image_height);
  jpeg_start_decompress(&info);
  image.width = static_cast<int>(info.output_width);
  image.height = static_cast<int>(info.output_height);
  image.pixels.resize(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  if (cmyk) row.resize(static_cast<std::size_t>(image.width) * 4);
  // An Adobe marker means CMYK stored inverted (0 is full ink).
  const bool inverted = info.saw_Adobe_marker != 0;
  while (info.output_scanline < info.output_height) {
    Rgba8* out = image.pixels.data() + std::size_t{info.output_scanline} * static_cast<std::size_t>(image.width);
    JSAMPROW target = cmyk ? row.data() : reinterpret_cast<JSAMPROW>(out);
    (void)jpeg_read_scanlines(&info, &target, 1);
    if (cmyk) {
      for (int x = 0; x < image.width; ++x) out[x] = fromCmyk(&row[static_cast<std::size_t>(x) * 4], inverted);
    }
  }
  // The image is whole: what follows its last scan is not read.
  return {orient(std::move(image), orientation), std::nullopt};
}

}  // namespace selfshow::veldran
