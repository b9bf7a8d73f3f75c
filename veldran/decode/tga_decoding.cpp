#include "veldran/decode/tga_decoding.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "veldran/decode/image_rows.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::size_t kHeaderBytes = 18;
// The version 2 footer: the extension area's offset, the developer area's,
// and the signature.
constexpr std::size_t kFooterBytes = 26;
constexpr std::string_view kFooterSignature{"TRUEVISION-XFILE.\0", 18};
constexpr std::size_t kAttributesTypeAt = 494;  // within the extension area
constexpr int kAlpha = 3, kPremultipliedAlpha = 4;

[[noreturn]] void cutShort() { failBadInput("the TGA data is cut short"); }
[[noreturn]] void corrupt(const std::string& why) {
  failBadInput("cannot decode the TGA image (" + why + "); the file is corrupt");
}

unsigned le16(std::span<const std::uint8_t> b, std::size_t at) { return static_cast<unsigned>(b[at] | b[at + 1] << 8); }
std::size_t le32(std::span<const std::uint8_t> b, std::size_t at) {
  return le16(b, at) | static_cast<std::size_t>(le16(b, at + 2)) << 16;
}

// What the extension area of a version 2 file says of the alpha bits: its
// attributes type (0 none, 1 and 2 undefined, 3 alpha, 4 premultiplied
// alpha), or -1 where the file has no extension area.
int attributesType(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < kHeaderBytes + kFooterBytes) return -1;
  const auto footer = bytes.last(kFooterBytes);
  if (!std::equal(kFooterSignature.begin(), kFooterSignature.end(), footer.begin() + 8,
                  [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; })) {
    return -1;
  }
  const std::size_t area = le32(footer, 0);
  if (area == 0) return -1;
  if (area > bytes.size() - kFooterBytes || bytes.size() - kFooterBytes - area <= kAttributesTypeAt) {
    corrupt("an extension area past the end of the file");
  }
  return bytes[area + kAttributesTypeAt];
}

struct Layout {
  int width = 0, height = 0;
  int kind = 0;  // 1 colour-mapped, 2 true colour, 3 grey
  bool rle = false;
  int bits = 0;
  bool rightToLeft = false, topDown = false;
  unsigned mapFirst = 0;
  std::size_t pixelsAt = 0;
};

// One stored colour (little-endian BGR order) of `bits`, its alpha bits taken
// as they stand; whether they count is decided for the whole image.
Rgba8 colourOf(std::span<const std::uint8_t> p, int bits, bool grey) {
  if (grey) return Rgba8{p[0], p[0], p[0], bits == 16 ? p[1] : std::uint8_t{255}};
  switch (bits) {
    case 15:
    case 16: {
      const unsigned v = le16(p, 0);
      const auto five = [](unsigned c) { return static_cast<std::uint8_t>((c << 3) | (c >> 2)); };
      const bool set = bits == 15 || (v & 0x8000) != 0;
      return Rgba8{five(v >> 10 & 31), five(v >> 5 & 31), five(v & 31), set ? std::uint8_t{255} : std::uint8_t{0}};
    }
    case 24:
      return Rgba8{p[2], p[1], p[0], 255};
    default:
      return Rgba8{p[2], p[1], p[0], p[3]};
  }
}

// Calls `use(at, value)` for every pixel in file order, `at` counting from
// the origin's corner and `value` its stored bytes. A packet that runs past
// the image's last pixel, or data that ends first, is refused.
template <typename Use>
void forEachStored(std::span<const std::uint8_t> bytes, const Layout& l, const ByteRelease& release, Use use) {
  const std::size_t pixelBytes = static_cast<std::size_t>(l.bits + 7) / 8;
  const std::size_t count = static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.height);
  std::size_t at = l.pixelsAt;
  const auto take = [&](std::size_t n) {
    if (bytes.size() - at < n) cutShort();
    const auto taken = bytes.subspan(at, n);
    at += n;
    return taken;
  };
  if (!l.rle) {
    const auto values = take(count * pixelBytes);
    const auto width = static_cast<std::size_t>(l.width);
    for (std::size_t i = 0; i < count; ++i) {
      use(i, values.subspan(i * pixelBytes, pixelBytes));
      if ((i + 1) % width == 0) releaseBefore(release, l.pixelsAt + (i + 1) * pixelBytes);
    }
    return;
  }
  for (std::size_t done = 0; done < count;) {
    const std::uint8_t packet = take(1)[0];
    const std::size_t run = (packet & 0x7Fu) + 1u;
    if (run > count - done) corrupt("a run-length packet that runs past the image's end");
    const bool repeat = (packet & 0x80) != 0;
    const auto values = take(repeat ? pixelBytes : run * pixelBytes);
    for (std::size_t i = 0; i < run; ++i) use(done + i, values.subspan(repeat ? 0 : i * pixelBytes, pixelBytes));
    done += run;
    releaseBefore(release, at);
  }
}

}  // namespace

LoadedImage decodeTga(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize, const ByteRelease& release) {
  if (bytes.size() < kHeaderBytes) cutShort();
  const auto header = bytes.first(kHeaderBytes);
  Layout l;
  const int idLength = header[0];
  const int mapType = header[1];
  const int type = header[2];
  l.mapFirst = le16(header, 3);
  const unsigned mapLength = le16(header, 5);
  const int mapBits = header[7];
  l.width = static_cast<int>(le16(header, 12));
  l.height = static_cast<int>(le16(header, 14));
  l.bits = header[16];
  const int alphaBits = header[17] & 15;
  l.rightToLeft = (header[17] & 0x10) != 0;
  l.topDown = (header[17] & 0x20) != 0;
  checkSize(static_cast<std::uint64_t>(l.width), static_cast<std::uint64_t>(l.height));

  l.kind = type & 7;  // +8: run-length encoded
  l.rle = (type & 8) != 0;
  if ((type & ~11) != 0 || l.kind == 0) corrupt("image type " + std::to_string(type));
  const bool mapped = l.kind == 1, grey = l.kind == 3;
  if (mapped ? l.bits != 8 || mapType != 1
      : grey ? l.bits != 8 && l.bits != 16
             : l.bits != 15 && l.bits != 16 && l.bits != 24 && l.bits != 32) {
    corrupt(std::to_string(l.bits) + " bits a pixel for image type " + std::to_string(type));
  }
  if (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) {
    corrupt("colour map entries of " + std::to_string(mapBits) + " bits");
  }
  std::vector<Rgba8> palette;
  std::size_t at = kHeaderBytes + static_cast<std::size_t>(idLength);
  if (mapType == 1) {
    const std::size_t entryBytes = static_cast<std::size_t>(mapBits + 7) / 8;
    if (bytes.size() < at + entryBytes * mapLength) cutShort();
    for (std::size_t i = 0; i < mapLength; ++i)
      palette.push_back(colourOf(bytes.subspan(at + i * entryBytes), mapBits, false));
    at += entryBytes * mapLength;
  }
  if (bytes.size() < at) cutShort();
  l.pixelsAt = at;

  // A first pass checks that every pixel is there (before anything is
  // allocated for them) and looks at their alpha bits: the extension area
  // says whether they are alpha; without one, the descriptor does, unless
  // every one of them is 0, which writers leave in files that mean no alpha.
  const auto colour = [&](std::span<const std::uint8_t> value) {
    if (!mapped) return colourOf(value, l.bits, grey);
    if (value[0] < l.mapFirst || value[0] - l.mapFirst >= palette.size()) corrupt("a pixel outside the colour map");
    return palette[value[0] - l.mapFirst];
  };
  bool anyAlpha = false;
  forEachStored(bytes, l, release,
                [&](std::size_t, std::span<const std::uint8_t> value) { anyAlpha |= colour(value).a != 0; });
  const int attributes = attributesType(bytes);
  const bool hasAlphaBits =
      alphaBits > 0 && (l.bits == 16 || l.bits == 32 || (mapped && (mapBits == 16 || mapBits == 32)));
  const bool alpha =
      attributes < 0 ? hasAlphaBits && anyAlpha : attributes == kAlpha || attributes == kPremultipliedAlpha;
  const auto shown = [&, premultiplied = attributes == kPremultipliedAlpha](Rgba8 c) {
    if (!alpha) return Rgba8{c.r, c.g, c.b, 255};
    if (!premultiplied || c.a == 0 || c.a == 255) return c;
    const auto straight = [a = c.a](std::uint8_t v) {
      return static_cast<std::uint8_t>(std::min(255, (v * 255 + a / 2) / a));
    };
    return Rgba8{straight(c.r), straight(c.g), straight(c.b), c.a};
  };

  const auto width = static_cast<std::size_t>(l.width), height = static_cast<std::size_t>(l.height);
  const bool keepIndices =
      mapped && l.width == kVgaWidth && l.height == kVgaHeight && l.mapFirst + palette.size() <= 256;
  std::optional<IndexedImage> indexed;
  if (keepIndices) {
    indexed = IndexedImage{};
    indexed->palette.assign(l.mapFirst, Rgba8{0, 0, 0, 255});
    indexed->palette.insert(indexed->palette.end(), palette.begin(), palette.end());
    std::transform(indexed->palette.begin(), indexed->palette.end(), indexed->palette.begin(), shown);
    indexed->indices.resize(width * height);
  }
  ImageRows rows(l.width, l.height);
  std::vector<Rgba8> line(width);
  forEachStored(bytes, l, release, [&](std::size_t i, std::span<const std::uint8_t> value) {
    const std::size_t row = i / width, column = i % width;
    const std::size_t y = l.topDown ? row : height - 1 - row;
    const std::size_t x = l.rightToLeft ? width - 1 - column : column;
    line[x] = shown(colour(value));
    if (keepIndices) indexed->indices[y * width + x] = value[0];
    if (column + 1 == width) rows.put(static_cast<int>(y), line);
  });
  LoadedImage loaded{std::move(rows).take(), std::move(indexed)};
  return loaded;
}

}  // namespace selfshow::veldran
