/*
 * Builds a whole PNG in memory: the signature, then the IHDR, PLTE, IDAT and IEND chunks in that
 * order, the palette having to precede the pixels that use it. Each chunk's data is made complete
 * first, because its length is written ahead of it.
 */
#include "veldran/files/indexed_png.h"

#include <zlib.h>

#include <string_view>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// Highest byte first, as PNG stores its integers: 320 becomes 0, 0, 1, 64.
void appendBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// length, type, data, and the CRC of type and data.
void appendChunk(std::vector<std::uint8_t>& out, std::string_view type, std::span<const std::uint8_t> data) {
  appendBe32(out, static_cast<std::uint32_t>(data.size()));
  // An index rather than a pointer, since the inserts may move the buffer. The length field before
  // it stays out of the CRC.
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  const auto crc = ::crc32(0, out.data() + typeAt, static_cast<uInt>(out.size() - typeAt));
  appendBe32(out, static_cast<std::uint32_t>(crc));
}

}  // namespace

// Needs at least width × height indices, as the row spans are taken without a check.
std::vector<std::uint8_t> encodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           std::span<const Rgb8> palette) {
  constexpr std::string_view kSignature = "\x89PNG\r\n\x1A\n";
  std::vector<std::uint8_t> png(kSignature.begin(), kSignature.end());

  std::vector<std::uint8_t> header;
  appendBe32(header, static_cast<std::uint32_t>(width));
  appendBe32(header, static_cast<std::uint32_t>(height));
  header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette colour, deflate, adaptive filters, no interlace
  appendChunk(png, "IHDR", header);

  std::vector<std::uint8_t> colours;
  for (const Rgb8 c : palette) colours.insert(colours.end(), {c.r, c.g, c.b});
  appendChunk(png, "PLTE", colours);

  // Each row behind filter type 0: palette indices do not predict well.
  const auto rowBytes = static_cast<std::size_t>(width);
  std::vector<std::uint8_t> rows;
  // One byte more per row for the filter type: 320×200 takes 321 × 200 = 64200 bytes.
  rows.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
    rows.push_back(0);
    const auto row = indices.subspan(y * rowBytes, rowBytes);
    rows.insert(rows.end(), row.begin(), row.end());
  }
  // The largest size the deflated rows can need; compress2 replaces it with the size used, to
  // which the buffer is then cut.
  uLongf packedSize = ::compressBound(static_cast<uLong>(rows.size()));
  std::vector<std::uint8_t> packed(packedSize);
  if (::compress2(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()), Z_BEST_COMPRESSION) !=
      Z_OK) {
    failBadInput("cannot compress the PNG");
  }
  packed.resize(packedSize);
  appendChunk(png, "IDAT", packed);
  appendChunk(png, "IEND", {});
  return png;
}

}  // namespace selfshow::veldran
