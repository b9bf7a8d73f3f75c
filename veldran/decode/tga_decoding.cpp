#include "veldran/decode/tga_decoding.h"

#include <string>

#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::size_t kHeaderBytes = 18;

[[noreturn]] void cutShort() { failBadInput("the TGA data is cut short"); }
[[noreturn]] void corrupt(const std::string& why) {
  failBadInput("cannot decode the TGA image (" + why + "); the file is corrupt");
}

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::span<const std::uint8_t> take(std::size_t count) {
    if (bytes_.size() - at_ < count) cutShort();
    const auto taken = bytes_.subspan(at_, count);
    at_ += count;
    return taken;
  }
  std::uint8_t byte() { return take(1)[0]; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// One stored colour (little-endian BGR order) of `bits`; `alpha` says
// whether its top bits are alpha or to be ignored.
Rgba8 colourOf(std::span<const std::uint8_t> p, int bits, bool alpha) {
  switch (bits) {
    case 8:
      return Rgba8{p[0], p[0], p[0], 255};
    case 15:
    case 16: {
      const unsigned v = p[0] | unsigned{p[1]} << 8;
      const auto five = [](unsigned c) { return static_cast<std::uint8_t>((c << 3) | (c >> 2)); };
      const bool opaque = !alpha || bits == 15 || (v & 0x8000) != 0;
      return Rgba8{five(v >> 10 & 31), five(v >> 5 & 31), five(v & 31), opaque ? std::uint8_t{255} : std::uint8_t{0}};
    }
    case 24:
      return Rgba8{p[2], p[1], p[0], 255};
    default:
      return Rgba8{p[2], p[1], p[0], alpha ? p[3] : std::uint8_t{255}};
  }
}

}  // namespace

LoadedImage decodeTga(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize) {
  Reader in(bytes);
  const auto header = in.take(kHeaderBytes);
  const auto le16 = [&](std::size_t at) { return static_cast<unsigned>(header[at] | header[at + 1] << 8); };
  const int idLength = header[0];
  const int mapType = header[1];
  const int type = header[2];
  const unsigned mapFirst = le16(3), mapLength = le16(5);
  const int mapBits = header[7];
  const int width = static_cast<int>(le16(12)), height = static_cast<int>(le16(14));
  const int bits = header[16];
  const int alphaBits = header[17] & 15;
  const bool rightToLeft = (header[17] & 0x10) != 0;
  const bool topDown = (header[17] & 0x20) != 0;
  checkSize(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));

  const int kind = type & 7;  // 1 colour-mapped, 2 true colour, 3 grey; +8: run-length encoded
  const bool rle = (type & 8) != 0;
  if ((type & ~11) != 0 || kind == 0) corrupt("image type " + std::to_string(type));
  const bool mapped = kind == 1;
  if (mapped      ? bits != 8 || mapType != 1
      : kind == 3 ? bits != 8
                  : bits != 15 && bits != 16 && bits != 24 && bits != 32) {
    corrupt(std::to_string(bits) + " bits a pixel for image type " + std::to_string(type));
  }
  if (mapType == 1 && mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32) {
    corrupt("colour map entries of " + std::to_string(mapBits) + " bits");
  }
  (void)in.take(static_cast<std::size_t>(idLength));
  std::vector<Rgba8> palette;
  if (mapType == 1) {
    const std::size_t entryBytes = static_cast<std::size_t>(mapBits + 7) / 8;
    const auto map = in.take(entryBytes * mapLength);
    for (std::size_t i = 0; i < mapLength; ++i) {
      palette.push_back(colourOf(map.subspan(i * entryBytes, entryBytes), mapBits, alphaBits > 0));
    }
  }

  const std::size_t pixelBytes = static_cast<std::size_t>(bits + 7) / 8;
  const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
  // The stored values in file order: rows from the origin's corner.
  std::vector<std::uint8_t> stored(count * pixelBytes);
  for (std::size_t done = 0; done < count;) {
    std::size_t run = 1;
    bool repeat = false;
    if (rle) {
      const std::uint8_t packet = in.byte();
      run = std::min<std::size_t>((packet & 0x7F) + 1u, count - done);
      repeat = (packet & 0x80) != 0;
    } else {
      run = count - done;
    }
    if (repeat) {
      const auto value = in.take(pixelBytes);
      for (std::size_t i = 0; i < run; ++i)
        std::copy(value.begin(), value.end(), stored.begin() + static_cast<std::ptrdiff_t>((done + i) * pixelBytes));
    } else {
      const auto values = in.take(run * pixelBytes);
      std::copy(values.begin(), values.end(), stored.begin() + static_cast<std::ptrdiff_t>(done * pixelBytes));
    }
    done += run;
  }

  LoadedImage loaded{RgbaImage{width, height, std::vector<Rgba8>(count)}, std::nullopt};
  const bool keepIndices = mapped && width == kVgaWidth && height == kVgaHeight && mapFirst + palette.size() <= 256;
  if (keepIndices) {
    IndexedImage indexed;
    indexed.palette.assign(mapFirst, Rgba8{0, 0, 0, 255});
    indexed.palette.insert(indexed.palette.end(), palette.begin(), palette.end());
    indexed.indices.resize(count);
    loaded.indexed = std::move(indexed);
  }
  for (int row = 0; row < height; ++row) {
    const int y = topDown ? row : height - 1 - row;
    for (int column = 0; column < width; ++column) {
      const int x = rightToLeft ? width - 1 - column : column;
      const std::size_t from =
          (static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(column)) *
          pixelBytes;
      const std::size_t to =
          static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
      if (mapped) {
        const unsigned index = stored[from];
        if (index < mapFirst || index - mapFirst >= palette.size()) corrupt("a pixel outside the colour map");
        loaded.rgba.pixels[to] = palette[index - mapFirst];
        if (keepIndices) loaded.indexed->indices[to] = static_cast<std::uint8_t>(index);
      } else {
        loaded.rgba.pixels[to] = colourOf(std::span(stored).subspan(from, pixelBytes), bits, alphaBits > 0);
      }
    }
  }
  return loaded;
}

}  // namespace selfshow::veldran
