#include "veldran/decode/jpeg_decoding.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE first
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <algorithm>
#include <csetjmp>
#include <optional>
#include <string>

#include "veldran/decode/exif_orientation.h"
#include "veldran/decode/image_rows.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// libjpeg reports errors through a callback that must not return; it jumps
// back to withErrorsLandingHere's frame.
struct ErrorManager {
  jpeg_error_mgr manager{};
  std::jmp_buf landing{};
  bool cutShort = false;
  bool tooManyScans = false;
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

// A progressive image's scans each cost a pass over the whole image, and a
// file can repeat a small scan thousands of times: tens of seconds. Encoders
// write ten or so; past this many the file is refused as it is read.
constexpr int kMostScans = 300;
// A progressive image is held whole as DCT coefficients, two bytes each,
// whatever scale it is decoded at (CMYK of 100 megapixels: 800 MB), beside
// the image its rows build. libjpeg refuses one whose coefficients need
// more than it is allowed ("backing store not supported").
constexpr std::uint64_t kMostCoefficientBytes = std::uint64_t{200} << 20;

void onProgress(j_common_ptr info) {
  if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number <= kMostScans) return;
  ErrorManager& errors = errorsOf(info);
  errors.tooManyScans = true;
  std::longjmp(errors.landing, 1);
}

struct Decompressor {
  jpeg_decompress_struct info{};
  Decompressor() = default;
  Decompressor(const Decompressor&) = delete;
  Decompressor& operator=(const Decompressor&) = delete;
  ~Decompressor() { jpeg_destroy_decompress(&info); }
};

// Runs `steps`, false if libjpeg reported an error in them: it jumps back
// here. The steps keep what they build in the caller's frame, so that nothing
// of theirs needs destroying when the jump passes over them, and nothing they
// change lives in this frame, where the jump could leave it stale.
template <typename Steps>
[[gnu::noinline]] bool withErrorsLandingHere(ErrorManager& errors, const Steps& steps) {
  if (setjmp(errors.landing) != 0) return false;
  steps();
  return true;
}

// The DCT scale nearest the factor the image is to be shrunk by anyway,
// and no smaller: libjpeg scales by 1/2, 1/4 or 1/8.
unsigned dctDenominator(JDIMENSION width, JDIMENSION height) {
  const auto factor = static_cast<unsigned>(shrinkFactor(width, height));
  unsigned denominator = 8;
  while (denominator > factor) denominator /= 2;
  return denominator;
}

Rgba8 fromCmyk(const JSAMPLE* p, bool inverted) {
  const auto ink = [inverted](JSAMPLE v) { return inverted ? 255 - v : int{v}; };
  const int k = 255 - ink(p[3]);
  const auto channel = [k, &ink](JSAMPLE v) { return static_cast<std::uint8_t>(((255 - ink(v)) * k + 127) / 255); };
  return Rgba8{channel(p[0]), channel(p[1]), channel(p[2]), 255};
}

}  // namespace

LoadedImage decodeJpeg(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize, const ByteRelease& release) {
  ErrorManager errors;
  Decompressor decompressor;
  jpeg_progress_mgr progress{};
  progress.progress_monitor = onProgress;
  std::optional<ImageRows> rows;
  std::vector<JSAMPLE> row;
  std::vector<Rgba8> line;
  jpeg_decompress_struct& info = decompressor.info;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = onError;
  errors.manager.emit_message = onMessage;
  const bool decoded = withErrorsLandingHere(errors, [&] {
    jpeg_create_decompress(&info);
    info.progress = &progress;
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
    jpeg_calc_output_dimensions(&info);
    // The coefficients and the image together within what a decoding may hold.
    const std::uint64_t imageBytes = ImageRows::imageBytes(info.output_width, info.output_height);
    info.mem->max_memory_to_use = static_cast<long>(
        std::min(kMostCoefficientBytes, kMostDecodingBytes - std::min(kMostDecodingBytes, imageBytes)));
    // A progressive image's coefficients are set aside here: one refused
    // for them is refused before its image takes any memory.
    jpeg_start_decompress(&info);
    rows.emplace(static_cast<int>(info.output_width), static_cast<int>(info.output_height), RowOrder::inBands,
                 orientation);
    const auto width = static_cast<std::size_t>(info.output_width);
    row.resize(width * 4);
    line.resize(width);
    // An Adobe marker means CMYK stored inverted (0 is full ink).
    const bool inverted = info.saw_Adobe_marker != 0;
    while (info.output_scanline < info.output_height) {
      const auto y = static_cast<int>(info.output_scanline);
      JSAMPROW target = cmyk ? row.data() : reinterpret_cast<JSAMPROW>(line.data());
      (void)jpeg_read_scanlines(&info, &target, 1);
      // libjpeg reads its source once from the start.
      releaseBefore(release, static_cast<std::size_t>(info.src->next_input_byte - bytes.data()));
      if (cmyk) {
        for (std::size_t x = 0; x < width; ++x) line[x] = fromCmyk(&row[x * 4], inverted);
      }
      rows->put(y, line);
    }
  });
  if (!decoded) {
    if (errors.cutShort) failBadInput("the JPEG data is cut short");
    if (errors.tooManyScans) {
      failBadInput("the JPEG image has more than " + std::to_string(kMostScans) +
                   " scans, far more than encoders write; the file is corrupt or made to be slow");
    }
    if (errors.manager.msg_code == JERR_NO_BACKING_STORE) {
      failBadInput("the progressive JPEG image needs more than " + std::to_string(info.mem->max_memory_to_use >> 20) +
                   " MiB to decode beside its image, more than veldran takes; save it as a baseline JPEG or scale "
                   "it down first");
    }
    failBadInput(std::string("cannot decode the JPEG image (") + errors.message + "); the file is corrupt");
  }
  // The image is whole: what follows its last scan is not read.
  return {std::move(*rows).take(), std::nullopt};
}

}  // namespace selfshow::veldran
