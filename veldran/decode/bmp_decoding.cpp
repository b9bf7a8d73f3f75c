/*
 * Decodes a BMP held in memory into a LoadedImage. readHeader checks the headers and reduces their
 * variants to one Header; decodeBmp then has the size approved, loads the palette and takes one of
 * three ways through the pixels: run-length data, packed indices or direct colours. Each way works
 * in file order, fills one reused line and hands it to ImageRows at its position from the top.
 * Input that ends early or contradicts itself is refused by throwing, so a caller gets a whole
 * image or none.
 */
#include "veldran/decode/bmp_decoding.h"

#include <algorithm>
#include <bit>
#include <optional>
#include <string>

#include "veldran/decode/image_rows.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::size_t kFileHeaderBytes = 14;
constexpr std::size_t kCoreHeaderBytes = 12;  // OS/2's, with 16-bit sizes
constexpr std::size_t kInfoHeaderBytes = 40;  // version 3; 4 and 5 add to it

enum Compression : std::uint32_t {
  kRgb = 0,
  kRle8 = 1,
  kRle4 = 2,
  kBitfields = 3,
  kJpeg = 4,
  kPng = 5,
  kAlphaBitfields = 6,
};

[[noreturn]] void cutShort() { failBadInput("the BMP data is cut short"); }
[[noreturn]] void corrupt(const std::string& why) {
  failBadInput("cannot decode the BMP image (" + why + "); the file is corrupt");
}

// Neither reader checks bounds, so callers make sure of the length first. The bytes 34 12 (hex)
// read as 0x1234. The result is unsigned so that le32 can shift the upper half into the top bit
// without signed overflow.
std::uint32_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8);
}
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) { return le16(b, at) | le16(b, at + 2) << 16; }

// One channel's bits within a 16- or 32-bit pixel, widened to 8 bits.
class Channel {
 public:
  Channel() = default;
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    // A zero mask means the channel is absent. It must stop here: countr_zero would give 32, and
    // shifting a 32-bit value by 32 is undefined.
    if (mask == 0) return;
    shift_ = std::countr_zero(mask);
    bits_ = std::popcount(mask);
    // The run of ones from the lowest set bit must account for all the set bits. 0x7C00 shifts to
    // 11111, five of five, and passes; 0x5000 shifts to 101, one of two, and is refused.
    if (std::countr_one(mask >> shift_) != bits_) corrupt("a colour mask whose bits are not together");
  }
  [[nodiscard]] bool present() const { return mask_ != 0; }
  [[nodiscard]] std::uint32_t mask() const { return mask_; }
  [[nodiscard]] std::uint8_t of(std::uint32_t pixel) const {
    if (mask_ == 0) return 0;
    std::uint32_t value = (pixel & mask_) >> shift_;
    int bits = bits_;
    // Wider channels keep their top 8 bits, so a 10-bit 1023 becomes 255; this also keeps the
    // multiplication below small.
    if (bits > 8) {
      value >>= bits - 8;
      bits = 8;
    }
    const std::uint32_t top = (1u << bits) - 1;
    // Scales so that the channel's full value maps to 255, rounding to nearest: a 5-bit 16 gives
    // (4080 + 15) / 31 = 132, and 31 gives 255.
    return static_cast<std::uint8_t>((value * 255 + top / 2) / top);
  }

 private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  int bits_ = 0;
};

struct Masks {
  Channel r, g, b, a;
};

// Offsets count from the start of the file. The palette fields matter only up to 8 bits a pixel,
// the masks only for 16 and 32.
struct Header {
  std::int64_t width = 0;
  std::int64_t height = 0;  // negative: rows from the top
  unsigned bits = 0;
  std::uint32_t compression = kRgb;
  std::size_t paletteAt = 0;
  std::size_t paletteEntryBytes = 4;
  std::size_t paletteEntries = 0;
  std::size_t pixelsAt = 0;
  Masks masks;
};

Header readHeader(std::span<const std::uint8_t> bytes) {
  // The 4 bytes after the file header hold the info header's length, which has to be readable
  // before the variant is known.
  if (bytes.size() < kFileHeaderBytes + 4) cutShort();
  Header h;
  h.pixelsAt = le32(bytes, 10);
  const std::size_t infoBytes = le32(bytes, kFileHeaderBytes);
  const bool core = infoBytes == kCoreHeaderBytes;
  if (!core && infoBytes != kInfoHeaderBytes && infoBytes != 52 && infoBytes != 56 && infoBytes != 108 &&
      infoBytes != 124) {
    corrupt("an info header of " + std::to_string(infoBytes) + " bytes");
  }
  // With this length assured, the fixed offsets read from `info` below are in range: up to byte 11
  // of the 12-byte header, up to byte 35 of the others.
  if (bytes.size() < kFileHeaderBytes + infoBytes) cutShort();
  const auto info = bytes.subspan(kFileHeaderBytes, infoBytes);
  if (core) {
    h.width = le16(info, 4);
    h.height = le16(info, 6);
    h.bits = le16(info, 10);
    h.paletteEntryBytes = 3;
  } else {
    // The cast to a signed type brings out negative sizes: 0xFFFFFF38 is -200. Held in 64 bits,
    // even the lowest 32-bit height can later be negated without overflow.
    h.width = static_cast<std::int32_t>(le32(info, 4));
    h.height = static_cast<std::int32_t>(le32(info, 8));
    h.bits = le16(info, 14);
    h.compression = le32(info, 16);
  }
  if (h.width < 0) corrupt("a negative width");

  if (h.compression == kJpeg) failBadInput("cannot decode the BMP image: veldran does not read BMPs holding a JPEG");
  if (h.compression == kPng) failBadInput("cannot decode the BMP image: veldran does not read BMPs holding a PNG");
  const bool bitfields = h.compression == kBitfields || h.compression == kAlphaBitfields;
  // Past this check `bits` is 1, 2, 4, 8, 16, 24 or 32, which the unpacking relies on: an index
  // does not straddle two bytes, and a direct colour fills whole bytes.
  const bool valid = h.compression == kRgb ? h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8 || h.bits == 16 ||
                                                 h.bits == 24 || h.bits == 32
                     : h.compression == kRle8 ? h.bits == 8
                     : h.compression == kRle4 ? h.bits == 4
                     : bitfields              ? h.bits == 16 || h.bits == 32
                                              : false;
  if (!valid) {
    corrupt(std::to_string(h.bits) + " bits a pixel with compression " + std::to_string(h.compression));
  }

  // The masks are part of a version 4 or 5 header (and of the rarer 52- and
  // 56-byte ones); a version 3 header has them after it.
  std::size_t afterInfo = kFileHeaderBytes + infoBytes;
  std::span<const std::uint8_t> maskBytes;
  // A 52-byte header yields 12 bytes here, the three colour masks; from 56 bytes on there are 16,
  // with alpha as the fourth.
  if (infoBytes > kInfoHeaderBytes) {
    maskBytes = info.subspan(kInfoHeaderBytes, std::min<std::size_t>(infoBytes - kInfoHeaderBytes, 16));
  } else if (bitfields) {
    const std::size_t count = h.compression == kAlphaBitfields ? 16 : 12;
    if (bytes.size() < afterInfo + count) cutShort();
    maskBytes = bytes.subspan(afterInfo, count);
    // Masks stored after the header count as part of it, so pixels may not start inside them
    // either.
    afterInfo += count;
  }
  // Colour masks that are all zero would make every pixel black: such files
  // mean the default masks, as other readers take them.
  const bool noColourMasks =
      maskBytes.size() < 12 || (le32(maskBytes, 0) | le32(maskBytes, 4) | le32(maskBytes, 8)) == 0;
  if (h.bits == 16 || h.bits == 32) {
    // Masks in a larger header apply only if the compression says bitfields; otherwise the default
    // layout for the depth holds.
    if (bitfields && !noColourMasks) {
      h.masks = {Channel(le32(maskBytes, 0)), Channel(le32(maskBytes, 4)), Channel(le32(maskBytes, 8)), {}};
    } else if (h.bits == 16) {
      h.masks = {Channel(0x7C00), Channel(0x03E0), Channel(0x001F), {}};
    } else {
      h.masks = {Channel(0xFF0000), Channel(0x00FF00), Channel(0x0000FF), {}};
    }
    // The alpha mask is taken whatever the compression. If it is zero the channel stays absent and
    // the image opaque.
    if (maskBytes.size() >= 16) h.masks.a = Channel(le32(maskBytes, 12));
  }

  if (h.pixelsAt < afterInfo) corrupt("pixels that start inside its headers");
  if (h.bits <= 8) {
    h.paletteAt = afterInfo;
    const std::size_t most = std::size_t{1} << h.bits;
    const std::size_t used = core ? 0 : le32(info, 32);
    // A count of 0 stands for the full palette. A larger count than the depth can index is cut to
    // that, 16 entries for 4 bits.
    h.paletteEntries = used == 0 ? most : std::min(used, most);
    // A file may carry fewer entries than it says (or its bits allow): as
    // many as fit before the pixels.
    if (h.pixelsAt > h.paletteAt) {
      // For example, a 4-bit image with its palette at 54 and its pixels at 86 has room for (86 -
      // 54) / 4 = 8 entries, not 16.
      h.paletteEntries = std::min(h.paletteEntries, (h.pixelsAt - h.paletteAt) / h.paletteEntryBytes);
    }
  }
  return h;
}

// Calls `row(r, indices)` for each row in file order (from the bottom), one
// index a pixel, from run-length data of 8 or 4 bits; pixels it skips are
// 0. The work is bounded by the image: a run past a row's end is dropped,
// and decoding stops at the last row.
template <typename Row>
void decodeRle(std::span<const std::uint8_t> data, unsigned bits, std::size_t width, std::size_t height, Row row) {
  std::vector<std::uint8_t> line(width);
  std::size_t at = 0, x = 0, y = 0;
  // The codes are read through this check, so data that stops before the last row is refused
  // instead of read past its end.
  const auto byte = [&] {
    if (at >= data.size()) cutShort();
    return data[at++];
  };
  const auto put = [&](std::uint8_t index) {
    if (x < width) line[x] = index;
    ++x;
  };
  const auto endRow = [&] {
    // The row callback sees the reused buffer and must take what it needs before returning.
    // Clearing it afterwards is what makes skipped pixels 0 in the next row.
    row(y, std::span<const std::uint8_t>(line));
    std::fill(line.begin(), line.end(), std::uint8_t{0});
    ++y;
  };
  // Only the codes below advance `y`; filling a row to its end does not. A turn consumes at least
  // two bytes, so the loop ends at the last row or by running out of data.
  while (y < height) {
    const unsigned count = byte();
    const std::uint8_t value = byte();
    if (count > 0) {
      for (unsigned i = 0; i < count && x < width; ++i) {
        // For 4 bits the value holds two indices used in turn: a count of 5 with 0x12 gives 1, 2,
        // 1, 2, 1.
        put(bits == 8 ? value : static_cast<std::uint8_t>(i % 2 == 0 ? value >> 4 : value & 15));
      }
    } else if (value == 0) {  // end of the row
      endRow();
      x = 0;
    } else if (value == 1) {  // end of the image: the rest is skipped
      while (y < height) endRow();
    } else if (value == 2) {  // move right and up, the column kept
      x += byte();
      // The rows passed on the way up are still delivered, the first with what it holds so far and
      // the others as zeros. `x` may now lie past the row's end, in which case later pixels are
      // dropped.
      for (unsigned rowsUp = byte(); rowsUp > 0 && y < height; --rowsUp) endRow();
    } else {  // `value` indices as they are, padded to a 16-bit boundary
      const std::size_t stored = bits == 8 ? value : (value + 1u) / 2;
      // Five 4-bit indices take 3 bytes and one of padding; five of 8 bits take 5 and one. The
      // subtraction cannot wrap, because byte() leaves `at` no greater than the size.
      if (data.size() - at < stored + stored % 2) cutShort();
      const auto run = data.subspan(at, stored);
      // The whole run is stepped over before it is unpacked, so indices dropped at the row's end
      // do not put the next code out of step.
      at += stored + stored % 2;
      for (unsigned i = 0; i < value && x < width; ++i) {
        put(bits == 8 ? run[i] : static_cast<std::uint8_t>(i % 2 == 0 ? run[i / 2] >> 4 : run[i / 2] & 15));
      }
    }
  }
}

// Whether any pixel of 16 or 32 bits has a bit of `alpha` set. Writers often
// give an alpha mask and leave every alpha bit 0; such an image is opaque,
// as browsers and Windows show it.
bool anyAlpha(std::span<const std::uint8_t> data, std::size_t rowBytes, std::size_t width, std::size_t height,
              unsigned bits, std::uint32_t alpha) {
  const std::size_t bytesPerPixel = bits / 8;
  for (std::size_t row = 0; row < height; ++row) {
    // The rows must be known to lie within `data`; decodeBmp has checked that before it calls.
    const auto line = data.subspan(row * rowBytes, width * bytesPerPixel);
    for (std::size_t x = 0; x < width; ++x) {
      const std::uint32_t v = bits == 16 ? le16(line, x * 2) : le32(line, x * 4);
      if ((v & alpha) != 0) return true;
    }
  }
  return false;
}

}  // namespace

LoadedImage decodeBmp(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize, const ByteRelease& release) {
  const Header h = readHeader(bytes);
  const bool topDown = h.height < 0;
  const auto width = static_cast<std::size_t>(h.width);
  const auto height = static_cast<std::size_t>(topDown ? -h.height : h.height);
  // The size comes from the file, so it has to be approved before anything is allocated by it.
  checkSize(width, height);

  std::vector<Rgba8> palette;
  if (h.bits <= 8) {
    if (bytes.size() < h.paletteAt + h.paletteEntries * h.paletteEntryBytes) cutShort();
    for (std::size_t i = 0; i < h.paletteEntries; ++i) {
      const auto entry = bytes.subspan(h.paletteAt + i * h.paletteEntryBytes, 3);
      // Entries are stored blue, green, red; the fourth byte of a 4-byte entry is ignored.
      palette.push_back(Rgba8{entry[2], entry[1], entry[0], 255});
    }
  }
  if (h.pixelsAt > bytes.size()) cutShort();
  const auto data = bytes.subspan(h.pixelsAt);

  const bool rle = h.compression == kRle8 || h.compression == kRle4;
  if (rle && topDown) corrupt("a run-length image stored top-down, which the format forbids");
  // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which take 16 bytes.
  const std::size_t rowBytes = (width * h.bits + 31) / 32 * 4;
  // Dividing the data avoids a product of row size and height that could overflow. Run-length rows
  // have no fixed size, so decodeRle checks its own reads.
  if (!rle && data.size() / rowBytes < height) cutShort();  // before any pixel is allocated
  // This scan may go through all the rows, so it has to finish before `put` starts to release
  // them.
  const bool alpha = h.masks.a.present() && anyAlpha(data, rowBytes, width, height, h.bits, h.masks.a.mask());
  const bool keepIndices = h.bits <= 8 && width == kVgaWidth && height == kVgaHeight;
  std::optional<IndexedImage> indexed;
  if (keepIndices) indexed = IndexedImage{palette, std::vector<std::uint8_t>(width * height)};

  ImageRows rows(static_cast<int>(width), static_cast<int>(height));
  std::vector<Rgba8> line(width);
  // In a bottom-up image of 200 rows, file row 0 is row 199 from the top.
  const auto yOf = [&](std::size_t row) { return topDown ? row : height - 1 - row; };
  const auto put = [&](std::size_t row) {
    rows.put(static_cast<int>(yOf(row)), line);
    // Nothing before the next row's offset is read again, the palette having been copied.
    // Run-length data is left alone because a row number does not tell how far its reading has
    // got.
    if (!rle) releaseBefore(release, h.pixelsAt + (row + 1) * rowBytes);
  };
  // An index past the palette's end shows as black, as other decoders show it.
  const auto putIndices = [&](std::size_t row, std::span<const std::uint8_t> indices) {
    std::transform(indices.begin(), indices.end(), line.begin(), [&](std::uint8_t index) {
      return index < palette.size() ? palette[index] : Rgba8{0, 0, 0, 255};
    });
    if (keepIndices) {
      // The indices are placed from the top as well, to match the RGBA rows.
      std::copy(indices.begin(), indices.end(),
                indexed->indices.begin() + static_cast<std::ptrdiff_t>(yOf(row) * width));
    }
    put(row);
  };
  if (rle) {
    decodeRle(data, h.bits, width, height, putIndices);
  } else if (h.bits <= 8) {
    std::vector<std::uint8_t> indices(width);
    for (std::size_t row = 0; row < height; ++row) {
      const auto stored = data.subspan(row * rowBytes, rowBytes);
      for (std::size_t x = 0; x < width; ++x) {
        const std::size_t bit = x * h.bits;
        const unsigned byte = stored[bit / 8];
        // The leftmost pixel sits in the highest bits. At 1 bit, pixel 10 is in byte 1, shifted
        // right by 8 - 1 - 2 = 5.
        indices[x] = static_cast<std::uint8_t>((byte >> (8 - h.bits - bit % 8)) & ((1u << h.bits) - 1));
      }
      putIndices(row, indices);
    }
  } else {
    const std::size_t bytesPerPixel = h.bits / 8;
    const Masks& m = h.masks;
    for (std::size_t row = 0; row < height; ++row) {
      const auto stored = data.subspan(row * rowBytes, width * bytesPerPixel);
      for (std::size_t x = 0; x < width; ++x) {
        const auto p = stored.subspan(x * bytesPerPixel, bytesPerPixel);
        if (h.bits == 24) {
          line[x] = Rgba8{p[2], p[1], p[0], 255};
          continue;
        }
        const std::uint32_t v = h.bits == 16 ? le16(p, 0) : le32(p, 0);
        // A pixel's alpha counts only if some pixel has an alpha bit set; otherwise the whole
        // image would come out transparent.
        line[x] = Rgba8{m.r.of(v), m.g.of(v), m.b.of(v), alpha ? m.a.of(v) : std::uint8_t{255}};
      }
      put(row);
    }
  }

  LoadedImage loaded{std::move(rows).take(), std::nullopt};
  if (keepIndices) {
    for (const std::uint8_t index : indexed->indices) {
      // Grows the palette with black so that each stored index has an entry, in keeping with the
      // RGBA pixels: index 20 in a palette of 16 extends it to 21.
      if (index >= indexed->palette.size()) indexed->palette.resize(index + 1u, Rgba8{0, 0, 0, 255});
    }
    loaded.indexed = std::move(indexed);
  }
  return loaded;
}

}  // namespace selfshow::veldran
