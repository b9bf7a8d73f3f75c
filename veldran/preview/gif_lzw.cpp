/*
 * Turns pixels into LZW codes and packs them into bytes in one pass. gifLzwCodes lengthens a
 * string while the table knows it with the next pixel; otherwise it emits the string's code,
 * enters the longer string and starts again from that pixel. CodeWriter's finish must come last,
 * since it moves the bytes out.
 */
#include "veldran/preview/gif_lzw.h"

#include <algorithm>

namespace selfshow::veldran {

namespace {

constexpr int kMaxBits = 12;
constexpr int kTableSize = 1 << kMaxBits;

// Codes of a varying width, least significant bit first.
class CodeWriter {
 public:
  void put(int code, int bits) {
    pending_ |= static_cast<std::uint32_t>(code) << pendingBits_;
    pendingBits_ += bits;
    while (pendingBits_ >= 8) {
      out_.push_back(static_cast<std::uint8_t>(pending_));
      pending_ >>= 8;
      pendingBits_ -= 8;
    }
  }
  std::vector<std::uint8_t> finish() {
    if (pendingBits_ > 0) out_.push_back(static_cast<std::uint8_t>(pending_));
    return std::move(out_);
  }

 private:
  std::vector<std::uint8_t> out_;
  std::uint32_t pending_ = 0;
  int pendingBits_ = 0;
};

}  // namespace

std::vector<std::uint8_t> gifLzwCodes(std::span<const GifPixelChoice> pixels, int minCodeSize) {
  const int clear = 1 << minCodeSize;
  const int end = clear + 1;
  // The code of each string with one pixel more, by the string's code and
  // the pixel: 0 for none (no string has a code that low).
  std::vector<std::uint16_t> next(static_cast<std::size_t>(kTableSize) << 8);
  // String 258 with pixel 3 is at 258 * 256 + 3 = 66051. A pixel of 256 or more would land in
  // another string's row.
  const auto extended = [&](int string, int pixel) -> std::uint16_t& {
    return next[static_cast<std::size_t>(string) << 8 | static_cast<std::size_t>(pixel)];
  };
  int bits = minCodeSize + 1;
  int free = end + 1;
  CodeWriter out;
  out.put(clear, bits);
  if (pixels.empty()) {
    out.put(end, bits);
    return out.finish();
  }
  int string = pixels[0].index;
  for (std::size_t i = 1; i < pixels.size(); ++i) {
    const GifPixelChoice pixel = pixels[i];
    if (const std::uint16_t longer = extended(string, pixel.index); longer != 0) {
      string = longer;
      continue;
    }
    // The second choice is tried only when `index` does not lengthen the string; new table entries
    // and new strings use `index`.
    if (pixel.orElse >= 0) {
      if (const std::uint16_t longer = extended(string, pixel.orElse); longer != 0) {
        string = longer;
        continue;
      }
    }
    out.put(string, bits);
    if (free < kTableSize) {
      extended(string, pixel.index) = static_cast<std::uint16_t>(free);
      // With 8-bit pixels, codes start 9 bits wide and assigning code 512 makes the next one 10.
      // The decoder adds each entry one code later than this table does, so widening at 511 would
      // be too early.
      if (free >= (1 << bits) && bits < kMaxBits) ++bits;
      ++free;
    }
    if (free == kTableSize) {
      out.put(clear, bits);
      std::ranges::fill(next, std::uint16_t{0});
      bits = minCodeSize + 1;
      free = end + 1;
    }
    string = pixel.index;
  }
  out.put(string, bits);
  out.put(end, bits);
  return out.finish();
}

}  // namespace selfshow::veldran
