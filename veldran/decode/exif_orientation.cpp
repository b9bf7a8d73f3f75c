/*
 * Looks for the Orientation tag in the first directory of the TIFF structure behind an APP1
 * segment's "Exif" mark. Every read goes through TiffBytes, which gives nothing past the end, and
 * any such miss makes the answer 1.
 */
#include "veldran/decode/exif_orientation.h"

#include <algorithm>
#include <optional>

namespace selfshow::veldran {

namespace {

constexpr std::uint32_t kOrientationTag = 274;
constexpr std::uint32_t kShort = 3;        // the tag's type: a 16-bit value, first in the entry's value field
constexpr std::size_t kExifMarkBytes = 6;  // "Exif\0\0", then a TIFF structure

// The TIFF structure's reads, in its own byte order; nothing for a read past its end.
class TiffBytes {
 public:
  explicit TiffBytes(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  // Subtracts from the size instead of adding to `at`, so an offset near the top of the range
  // cannot wrap past the check.
  [[nodiscard]] std::optional<std::uint32_t> u16(std::size_t at) const {
    if (at > bytes_.size() || bytes_.size() - at < 2) return std::nullopt;
    const std::uint32_t first = bytes_[at], second = bytes_[at + 1];
    return little() ? first | second << 8 : first << 8 | second;
  }
  [[nodiscard]] std::optional<std::uint32_t> u32(std::size_t at) const {
    const auto a = u16(at), b = u16(at + 2);
    if (!a || !b) return std::nullopt;
    return little() ? *a | *b << 16 : *a << 16 | *b;
  }

 private:
  // Any first byte other than 'I' counts as big-endian; the rest of the TIFF mark is not checked.
  [[nodiscard]] bool little() const { return !bytes_.empty() && bytes_[0] == 'I'; }
  std::span<const std::uint8_t> bytes_;
};

}  // namespace

int exifOrientation(std::span<const std::uint8_t> app1) {
  constexpr std::uint8_t kMark[kExifMarkBytes] = {'E', 'x', 'i', 'f', 0, 0};
  if (app1.size() < kExifMarkBytes || !std::equal(std::begin(kMark), std::end(kMark), app1.begin())) return 1;
  const TiffBytes tiff(app1.subspan(kExifMarkBytes));
  // Offsets count from the byte after the mark, hence the subspan.
  const auto directory = tiff.u32(4);
  const auto entries = directory ? tiff.u16(*directory) : std::nullopt;
  if (!entries) return 1;
  int orientation = 1;
  for (std::uint32_t i = 0; i < *entries; ++i) {
    // A 2-byte count, then 12 bytes an entry: with the directory at 8, entry 1 starts at 22.
    const std::size_t entry = *directory + 2 + 12 * std::size_t{i};
    const auto tag = tiff.u16(entry), type = tiff.u16(entry + 2), value = tiff.u16(entry + 8);
    // A directory that ends early gives 1 even if an earlier entry held a valid orientation.
    if (!tag || !type || !value) return 1;
    if (*tag == kOrientationTag && *type == kShort && *value >= 1 && *value <= 8) {
      orientation = static_cast<int>(*value);
    }
  }
  return orientation;
}

}  // namespace selfshow::veldran
