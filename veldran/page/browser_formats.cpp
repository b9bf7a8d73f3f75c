// The page's decoders for the formats that veldran reads through a library:
// the page has the browser decode those (page.js), so veldran's table of
// formats still names them, and these say where their pixels come from.

#include "veldran/decode/gif_decoding.h"
#include "veldran/decode/jpeg_decoding.h"
#include "veldran/decode/png_decoding.h"
#include "veldran/decode/tiff_decoding.h"
#include "veldran/decode/webp_decoding.h"
#include "veldran/page/page_calls.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

[[noreturn]] LoadedImage browserDecodes(std::string_view format) {
  failBadInput("this browser cannot read " + std::string(format) + " images; save the image as PNG or JPEG first");
}

}  // namespace

bool decodedByBrowser(std::string_view format) {
  for (const std::string_view name : {"PNG", "JPEG", "GIF", "TIFF", "WebP"}) {
    if (format == name) return true;
  }
  return false;
}

LoadedImage decodePng(std::span<const std::uint8_t>, const SizeCheck&, const ByteRelease&) {
  return browserDecodes("PNG");
}
LoadedImage decodeJpeg(std::span<const std::uint8_t>, const SizeCheck&, const ByteRelease&) {
  return browserDecodes("JPEG");
}
LoadedImage decodeGif(std::span<const std::uint8_t>, const SizeCheck&, const ByteRelease&) {
  return browserDecodes("GIF");
}
LoadedImage decodeTiff(std::span<const std::uint8_t>, const SizeCheck&, const ByteRelease&) {
  return browserDecodes("TIFF");
}
LoadedImage decodeWebp(std::span<const std::uint8_t>, const SizeCheck&, const ByteRelease&) {
  return browserDecodes("WebP");
}

}  // namespace selfshow::veldran
