/*
 * Decodes a PCX file line by line into ImageRows. The header is checked first, then the palette is
 * read, from the header or from the file's end, and only then are the lines unpacked. readLine
 * advances the shared position `at` and refills `line`, which holds one row's planes one after
 * another; the loop below turns that into pixels.
 */
#include "veldran/decode/pcx_decoding.h"

#include <optional>
#include <string>

#include "veldran/decode/image_rows.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::size_t kHeaderBytes = 128;
constexpr std::size_t kPaletteMarkerBytes = 1 + 256 * 3;  // 0Ch and 256 RGB triples

[[noreturn]] void cutShort() { failBadInput("the PCX data is cut short"); }
[[noreturn]] void corrupt(const std::string& why) {
  failBadInput("cannot decode the PCX image (" + why + "); the file is corrupt");
}

}  // namespace

LoadedImage decodePcx(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize, const ByteRelease& release) {
  if (bytes.size() < kHeaderBytes) cutShort();
  // Low byte first. There is no bounds check here, so it may be used only within the header, whose
  // length is tested above.
  const auto le16 = [&](std::size_t at) { return static_cast<unsigned>(bytes[at] | bytes[at + 1] << 8); };
  const bool rle = bytes[2] == 1;
  const unsigned bits = bytes[3];
  const unsigned left = le16(4), top = le16(6), right = le16(8), bottom = le16(10);
  const unsigned planes = bytes[65];
  const std::size_t lineBytes = le16(66);
  // Tested before the subtraction, which is unsigned and would wrap. The window's edges are
  // inclusive: 0 to 319 is 320 pixels.
  if (right < left || bottom < top) corrupt("its window is inside out");
  const unsigned width = right - left + 1, height = bottom - top + 1;
  checkSize(width, height);
  const bool paletted = bits == 1 ? planes >= 1 && planes <= 4 : bits == 8 && planes == 1;
  if (!paletted && !(bits == 8 && (planes == 3 || planes == 4))) {
    corrupt(std::to_string(bits) + " bits in " + std::to_string(planes) + " planes");
  }
  // `lineBytes` is for one plane, so 320 pixels of 1 bit need at least 40. The pixel loop relies
  // on this to stay inside `line`.
  if (lineBytes * 8 < std::size_t{width} * bits) corrupt("its lines are shorter than the image");

  std::vector<Rgba8> palette;
  if (bits == 8 && planes == 1) {
    // The 256 colours follow the image, behind a 0Ch byte.
    if (bytes.size() < kHeaderBytes + kPaletteMarkerBytes) cutShort();
    const auto tail = bytes.last(kPaletteMarkerBytes);
    if (tail[0] != 0x0C) corrupt("no 256-colour palette at its end");
    for (std::size_t i = 0; i < 256; ++i)
      palette.push_back(Rgba8{tail[1 + 3 * i], tail[2 + 3 * i], tail[3 + 3 * i], 255});
    // The palette is cut off so that a short image ends in an error instead of reading colours as
    // pixels.
    bytes = bytes.first(bytes.size() - kPaletteMarkerBytes);
  } else if (paletted) {
    for (std::size_t i = 0; i < 16; ++i)
      palette.push_back(Rgba8{bytes[16 + 3 * i], bytes[17 + 3 * i], bytes[18 + 3 * i], 255});
    // A single 1-bit plane is shown in black and white, whatever colours the header holds.
    if (planes == 1) palette = {Rgba8{0, 0, 0, 255}, Rgba8{255, 255, 255, 255}};
  }

  std::size_t at = kHeaderBytes;
  std::vector<std::uint8_t> line(lineBytes * planes);
  const auto readLine = [&] {
    for (std::size_t filled = 0; filled < line.size();) {
      if (at >= bytes.size()) cutShort();
      std::uint8_t value = bytes[at++];
      std::size_t count = 1;
      // The top two bits mark a run and the low six give its length: C5 07 is five bytes of 07. A
      // run of zero writes nothing but still uses up its two bytes.
      if (rle && value >= 0xC0) {
        count = value & 0x3Fu;
        if (at >= bytes.size()) cutShort();
        value = bytes[at++];
      }
      // A run may reach into the next line; what is past this one is dropped,
      // as the format's own readers drop it.
      for (; count > 0 && filled < line.size(); --count) line[filled++] = value;
    }
  };

  ImageRows rows(static_cast<int>(width), static_cast<int>(height));
  std::vector<Rgba8> pixels(width);
  std::optional<IndexedImage> indexed;
  // An image of this size has a shrink factor of 1, so the indices match the pixels one to one.
  const bool keepIndices = bits == 8 && planes == 1 && width == kVgaWidth && height == kVgaHeight;
  if (keepIndices) indexed = IndexedImage{palette, {}};
  for (unsigned y = 0; y < height; ++y) {
    readLine();
    for (unsigned x = 0; x < width; ++x) {
      if (!paletted) {
        const auto plane = [&](std::size_t p) { return line[p * lineBytes + x]; };
        pixels[x] = Rgba8{plane(0), plane(1), plane(2), planes == 4 ? plane(3) : std::uint8_t{255}};
        continue;
      }
      unsigned index = 0;
      if (bits == 8) {
        index = line[x];
        if (keepIndices) indexed->indices.push_back(line[x]);
      } else {
        for (unsigned p = 0; p < planes; ++p) {
          const unsigned byte = line[p * lineBytes + x / 8];
          // Plane p supplies bit p of the index, and the leftmost pixel is a byte's top bit.
          // Column 10 is bit 5 of byte 1; set in planes 0 and 2 only, it gives index 5. Four
          // planes reach 15 at most, within the 16 colours.
          index |= ((byte >> (7 - x % 8)) & 1u) << p;
        }
      }
      pixels[x] = palette[index];
    }
    rows.put(static_cast<int>(y), pixels);
    // Reading only moves forward and the palette is already copied, so nothing before `at` is
    // needed again.
    releaseBefore(release, at);
  }
  return {std::move(rows).take(), std::move(indexed)};
}

}  // namespace selfshow::veldran
