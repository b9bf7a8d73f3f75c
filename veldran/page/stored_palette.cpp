/*
 * Recovers the palette a PNG or GIF stores and turns decoded RGBA pixels back into indices into
 * it. The signature picks the parser, which walks the file's chunks or blocks only as far as the
 * first image data and decodes no pixels. An empty result means the pixels cannot be expressed
 * that way, and the caller then keeps its RGBA image.
 */
#include "veldran/page/stored_palette.h"

#include <algorithm>
#include <string_view>

namespace selfshow::veldran {

namespace {

using namespace std::literals;

bool startsWith(std::span<const std::uint8_t> bytes, std::string_view text) {
  // The cast matters where char is signed: "\x89" would be negative there and never equal the byte
  // 0x89.
  return bytes.size() >= text.size() && std::equal(text.begin(), text.end(), bytes.begin(), [](char a, std::uint8_t b) {
           return static_cast<std::uint8_t>(a) == b;
         });
}

// Needs at least four bytes; 00 00 01 2C gives 300.
std::uint32_t bigEndian32(std::span<const std::uint8_t> b) {
  return std::uint32_t{b[0]} << 24 | std::uint32_t{b[1]} << 16 | std::uint32_t{b[2]} << 8 | b[3];
}

// PNG: the chunks up to the image data; only a palette image (colour type 3)
// has its palette kept.
std::optional<std::vector<Rgba8>> pngPalette(std::span<const std::uint8_t> file) {
  constexpr std::size_t kSignature = 8, kChunkHead = 8, kCrc = 4, kColourType = 9;
  std::vector<Rgba8> palette;
  bool indexed = false;
  for (std::size_t at = kSignature; at + kChunkHead <= file.size();) {
    const std::size_t length = bigEndian32(file.subspan(at));
    const auto type = file.subspan(at + 4, 4);
    // Subtracting cannot go below zero, as the loop condition holds, while adding a huge length to
    // `at` could wrap where size_t is 32 bits.
    if (length > file.size() - at - kChunkHead) return std::nullopt;
    const auto data = file.subspan(at + kChunkHead, length);
    if (startsWith(type, "IHDR")) {
      indexed = data.size() > kColourType && data[kColourType] == 3;
    } else if (startsWith(type, "PLTE")) {
      for (std::size_t i = 0; i + 3 <= data.size(); i += 3) palette.push_back(Rgba8{data[i], data[i + 1], data[i + 2]});
    } else if (startsWith(type, "tRNS")) {
      // Entries past the end of tRNS keep the alpha they had, and a tRNS ahead of PLTE changes
      // nothing because the palette is still empty.
      for (std::size_t i = 0; i < data.size() && i < palette.size(); ++i) palette[i].a = data[i];
    } else if (startsWith(type, "IDAT")) {
      break;
    }
    at += kChunkHead + length + kCrc;
  }
  // A truecolour PNG may carry a PLTE too, as a mere suggestion, so having a palette is not
  // enough.
  if (!indexed || palette.empty()) return std::nullopt;
  return palette;
}

// GIF: the first image's own colour table, else the global one; its
// transparent colour from a control block ahead of it.
std::optional<std::vector<Rgba8>> gifPalette(std::span<const std::uint8_t> file) {
  constexpr std::size_t kScreenEnd = 13, kImageHead = 10;
  if (file.size() < kScreenEnd) return std::nullopt;
  const auto table = [&](std::size_t at, std::uint8_t packed) -> std::optional<std::vector<Rgba8>> {
    // The low three bits give the size: 7 means 2 << 7 = 256 entries, 768 bytes.
    const std::size_t entries = std::size_t{2} << (packed & 7);
    if (at + 3 * entries > file.size()) return std::nullopt;
    std::vector<Rgba8> colours;
    for (std::size_t i = 0; i < entries; ++i)
      colours.push_back(Rgba8{file[at + 3 * i], file[at + 3 * i + 1], file[at + 3 * i + 2]});
    return colours;
  };
  std::optional<std::vector<Rgba8>> global;
  std::size_t at = kScreenEnd;
  if (file[10] & 0x80) {
    global = table(at, file[10]);
    at += 3 * (std::size_t{2} << (file[10] & 7));
  }
  int transparent = -1;
  while (at < file.size()) {
    if (file[at] == 0x2C) {  // the first image
      if (at + kImageHead > file.size()) return std::nullopt;
      const std::uint8_t packed = file[at + 9];
      // An image's own table that runs past the file gives nothing; the global one does not stand
      // in for it.
      std::optional<std::vector<Rgba8>> colours = packed & 0x80 ? table(at + kImageHead, packed) : global;
      if (colours && transparent >= 0 && static_cast<std::size_t>(transparent) < colours->size()) {
        (*colours)[static_cast<std::size_t>(transparent)].a = 0;
      }
      return colours;
    }
    if (file[at] != 0x21 || at + 2 >= file.size()) return std::nullopt;
    const std::uint8_t label = file[at + 1];
    std::size_t block = at + 2;
    // In 21 F9 04 01 00 00 05 00 the flag's low bit is set, so the transparent index is 5; the
    // sub-block walk then stops at the closing 00 and `at` moves just past it.
    if (label == 0xF9 && block + 4 < file.size() && file[block] >= 4 && (file[block + 1] & 1)) {
      transparent = file[block + 4];
    }
    while (block < file.size() && file[block] != 0) block += std::size_t{file[block]} + 1;  // its sub-blocks
    at = block + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::vector<Rgba8>> storedPalette(std::span<const std::uint8_t> file) {
  if (startsWith(file, "\x89PNG\r\n\x1A\n"sv)) return pngPalette(file);
  if (startsWith(file, "GIF87a"sv) || startsWith(file, "GIF89a"sv)) return gifPalette(file);
  return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> paletteIndices(std::span<const Rgba8> pixels, std::span<const Rgba8> palette) {
  std::vector<std::uint8_t> indices;
  indices.reserve(pixels.size());
  // Capped so that each index fits in a byte.
  const std::size_t entries = std::min<std::size_t>(palette.size(), 256);
  // A fully transparent pixel matches the first entry with alpha 0, whatever its colour; others
  // must match in all four channels. Duplicate colours get the lowest index, and one pixel without
  // a match rejects the whole image.
  for (const Rgba8 pixel : pixels) {
    std::size_t i = 0;
    while (i < entries && !(pixel.a == 0 ? palette[i].a == 0 : palette[i] == pixel)) ++i;
    if (i == entries) return std::nullopt;
    indices.push_back(static_cast<std::uint8_t>(i));
  }
  return indices;
}

}  // namespace selfshow::veldran
