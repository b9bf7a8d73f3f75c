/*
 * Rebuilds the image in one pass over the operations after the 14-byte header. Each operation
 * changes or keeps the current pixel `p`, which is then stored in the table `seen` for later
 * look-ups and written out `run` times. Both carry over from one operation to the next, so
 * decoding cannot start midway or skip one. Completed lines go to `ImageRows`.
 */
#include "veldran/decode/qoi_decoding.h"

#include <array>
#include <string>
#include <utility>

#include "veldran/decode/image_rows.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::size_t kHeaderBytes = 14;
constexpr std::uint8_t kRgb = 0xFE, kRgba = 0xFF;
constexpr std::uint8_t kIndex = 0x00, kDiff = 0x40, kLuma = 0x80;  // and 0xC0 a run

// A run byte goes from 0xC0 for 1 pixel to 0xFD for 62; 0xFE and 0xFF are taken.
constexpr std::uint64_t kMostPixelsAByte = 62;

[[noreturn]] void cutShort() { failBadInput("the QOI data is cut short"); }
[[noreturn]] void corrupt(const std::string& why) {
  failBadInput("cannot decode the QOI image (" + why + "); the file is corrupt");
}

// The opaque black start pixel, for instance, lands in slot 255 * 11 % 64 = 53.
std::size_t slotOf(Rgba8 p) { return (p.r * 3u + p.g * 5u + p.b * 7u + p.a * 11u) % 64; }

}  // namespace

LoadedImage decodeQoi(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize, const ByteRelease& release) {
  if (bytes.size() < kHeaderBytes) cutShort();
  const auto be32 = [&](std::size_t at) {
    return std::uint32_t{bytes[at]} << 24 | std::uint32_t{bytes[at + 1]} << 16 | std::uint32_t{bytes[at + 2]} << 8 |
           bytes[at + 3];
  };
  const std::uint32_t width = be32(4), height = be32(8);
  checkSize(width, height);
  // Only checked: the loop below decodes alike whatever they hold.
  const unsigned channels = bytes[12], colourspace = bytes[13];
  if (channels != 3 && channels != 4) corrupt(std::to_string(channels) + " channels (3 or 4 are the format's)");
  if (colourspace > 1) corrupt("colour space " + std::to_string(colourspace) + " (0 or 1 are the format's)");
  // A byte holds a run of at most this many pixels: fewer bytes cannot hold
  // the image, which is then refused before anything is allocated for it.
  if ((bytes.size() - kHeaderBytes) * kMostPixelsAByte < std::uint64_t{width} * height) cutShort();
  ImageRows rows(static_cast<int>(width), static_cast<int>(height));
  std::vector<Rgba8> line(width);
  const std::size_t count = std::size_t{width} * height;

  std::array<Rgba8, 64> seen{};
  // `Rgba8` defaults to alpha 255, but the table has to start out transparent.
  seen.fill(Rgba8{0, 0, 0, 0});
  Rgba8 p{0, 0, 0, 255};
  std::size_t at = kHeaderBytes;
  const auto next = [&] {
    if (at >= bytes.size()) cutShort();
    return bytes[at++];
  };
  const auto shifted = [](std::uint8_t value, int by) { return static_cast<std::uint8_t>(value + by); };
  for (std::size_t i = 0; i < count;) {
    const std::uint8_t op = next();
    std::size_t run = 1;
    // The whole-byte codes come first: their top two bits would pass for a run.
    if (op == kRgb) {
      p.r = next();
      p.g = next();
      p.b = next();
    } else if (op == kRgba) {
      p.r = next();
      p.g = next();
      p.b = next();
      p.a = next();
    } else if ((op & 0xC0) == kIndex) {
      p = seen[op];
    } else if ((op & 0xC0) == kDiff) {
      // Differences are stored plus 2 and wrap at 256: 0x40 takes 2 from each channel, so 1
      // becomes 255.
      p.r = shifted(p.r, (op >> 4 & 3) - 2);
      p.g = shifted(p.g, (op >> 2 & 3) - 2);
      p.b = shifted(p.b, (op & 3) - 2);
    } else if ((op & 0xC0) == kLuma) {
      // Red and blue move by green's change plus their own -8 to 7: 0xA5 0x7A gives green +5, red
      // +4, blue +7.
      const int green = (op & 0x3F) - 32;
      const std::uint8_t rest = next();
      p.r = shifted(p.r, green + (rest >> 4) - 8);
      p.g = shifted(p.g, green);
      p.b = shifted(p.b, green + (rest & 15) - 8);
    } else {  // 11xxxxxx: a run of the pixel before
      run = (op & 0x3Fu) + 1;
    }
    seen[slotOf(p)] = p;
    // A run may cross lines; what passes the last pixel is dropped.
    for (; run > 0 && i < count; --run) {
      line[i % width] = p;
      if (++i % width == 0) {
        rows.put(static_cast<int>(i / width - 1), line);
        releaseBefore(release, at);
      }
    }
  }
  return {std::move(rows).take(), std::nullopt};
}

}  // namespace selfshow::veldran
