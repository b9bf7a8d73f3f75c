/*
 * Decodes in one forward pass: the kind digit picks the branches, `Reader` hands out header
 * numbers and then samples from one shared position, and each finished row goes to `ImageRows`.
 * Because that position moves with every read, the order of the calls must be the order of the
 * file. The pixel data's length is not checked up front; whichever read runs out of bytes throws
 * through `cutShort`.
 */
#include "veldran/decode/pnm_decoding.h"

#include <cctype>
#include <string>
#include <utility>

#include "veldran/decode/image_rows.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

[[noreturn]] void cutShort() { failBadInput("the PNM data is cut short"); }
[[noreturn]] void corrupt(const std::string& why) {
  failBadInput("cannot decode the PNM image (" + why + "); the file is corrupt");
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  // A decimal number after whitespace and comments, as headers and plain
  // samples hold them; a plain bit map's digits need no space between them.
  unsigned number(bool oneDigit = false) {
    skipSpace();
    if (at_ >= bytes_.size()) cutShort();
    if (!std::isdigit(bytes_[at_])) corrupt("a number expected");
    unsigned value = 0;
    do {
      value = value * 10 + (bytes_[at_++] - '0');
      // Checked after each digit, so a long string of digits stops before `value` can overflow: it
      // is at most 65535 * 10 + 9 here.
      if (value > 65535) corrupt("a number above 65535");
    } while (!oneDigit && at_ < bytes_.size() && std::isdigit(bytes_[at_]));
    return value;
  }
  // The one whitespace byte between the header and raw data.
  void endOfHeader() {
    if (at_ >= bytes_.size()) cutShort();
    // Exactly one: a further byte that looks like whitespace or '#' may already be a sample.
    ++at_;
  }
  [[nodiscard]] std::size_t offset() const { return at_; }
  std::uint8_t byte() {
    if (at_ >= bytes_.size()) cutShort();
    return bytes_[at_++];
  }

 private:
  void skipSpace() {
    while (at_ < bytes_.size()) {
      // The newline that ends a comment is left for the next round, which skips it as whitespace.
      if (bytes_[at_] == '#') {
        while (at_ < bytes_.size() && bytes_[at_] != '\n') ++at_;
      } else if (std::isspace(bytes_[at_])) {
        ++at_;
      } else {
        return;
      }
    }
  }

  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 2;  // past "P" and the kind's digit
};

}  // namespace

LoadedImage decodePnm(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize, const ByteRelease& release) {
  if (bytes.size() < 2) cutShort();
  const int kind = bytes[1] - '0';
  if (bytes[0] != 'P' || kind < 1 || kind > 6) corrupt("not P1 to P6");
  Reader in(bytes);
  const unsigned width = in.number(), height = in.number();
  checkSize(width, height);
  const bool bitmap = kind == 1 || kind == 4;
  const unsigned maxValue = bitmap ? 1 : in.number();
  // `level` divides by this value.
  if (maxValue == 0) corrupt("a maximum value of 0");
  const bool plain = kind <= 3;
  if (!plain) in.endOfHeader();
  const int channels = kind == 3 || kind == 6 ? 3 : 1;

  ImageRows rows(static_cast<int>(width), static_cast<int>(height));
  std::vector<Rgba8> line(width);
  const auto sample = [&]() -> unsigned {
    if (plain) return in.number();
    if (maxValue < 256) return in.byte();
    // A statement of its own, since the operands of | may be evaluated in either order and the
    // high byte comes first.
    const unsigned high = in.byte();
    return high << 8 | in.byte();
  };
  const auto level = [&](unsigned value) {
    if (value > maxValue) corrupt("a sample above the maximum value");
    // Scales to 0 to 255, rounded to the nearest: 3 of 31 gives (765 + 15) / 31 = 25. Even 65535 *
    // 255 fits in 32 bits.
    return static_cast<std::uint8_t>((value * 255 + maxValue / 2) / maxValue);
  };
  for (unsigned y = 0; y < height; ++y) {
    std::uint8_t bits = 0;
    for (unsigned x = 0; x < width; ++x) {
      if (bitmap) {
        unsigned set = 0;  // 1 is black
        if (plain) {
          set = in.number(true);
          if (set > 1) corrupt("a bit map digit other than 0 and 1");
        } else {
          // Each row starts on a fresh byte: a width of 10 takes two, and the last 6 bits are
          // dropped.
          if (x % 8 == 0) bits = in.byte();
          set = bits >> (7 - x % 8) & 1;
        }
        const std::uint8_t v = set != 0 ? 0 : 255;
        line[x] = Rgba8{v, v, v, 255};
      } else if (channels == 1) {
        const std::uint8_t v = level(sample());
        line[x] = Rgba8{v, v, v, 255};
      } else {
        const std::uint8_t r = level(sample()), g = level(sample()), b = level(sample());
        line[x] = Rgba8{r, g, b, 255};
      }
    }
    rows.put(static_cast<int>(y), line);
    releaseBefore(release, in.offset());
  }
  return {std::move(rows).take(), std::nullopt};
}

}  // namespace selfshow::veldran
