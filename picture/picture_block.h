#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/far_pointer.h"

namespace selfshow {

// The picture block that ends every self-showing file: palette, image, seven
// off-screen bytes and the five show settings, with no header, length or
// checksum. Its size is the only sign that a file carries one.
inline constexpr std::size_t kPaletteBytes = 768;
inline constexpr std::size_t kPixelBytes = kScreenPixels;  // a byte a pixel, rows from the top
inline constexpr std::size_t kOffscreenBytes = 7;
inline constexpr std::size_t kTrailerBytes = 5;
inline constexpr std::size_t kBlockSize = kPaletteBytes + kPixelBytes + kOffscreenBytes + kTrailerBytes;

inline constexpr std::size_t kPaletteOffset = 0;
inline constexpr std::size_t kPixelsOffset = kPaletteOffset + kPaletteBytes;
inline constexpr std::size_t kOffscreenOffset = kPixelsOffset + kPixelBytes;
inline constexpr std::size_t kTrailerOffset = kOffscreenOffset + kOffscreenBytes;
// The image and the off-screen bytes travel in one read.
inline constexpr std::size_t kImageReadBytes = kPixelBytes + kOffscreenBytes;

// The show's largest leading part that the reads store: a show program is held
// to it. A platform whose program is larger passes its leading part over.
inline constexpr std::size_t kScratchAreaBytes = 8192;

// The highest intensity the DAC takes, and the palette entry the show never
// uploads: it sends entries 0 to 254, kUnshownEntry registers.
inline constexpr std::uint8_t kMaxIntensity = 63;
inline constexpr std::size_t kUnshownEntry = 255;

using PaletteBuffer = std::array<std::uint8_t, kPaletteBytes>;

// The five settings. A flag is on for every value but 0; writers store 1.
struct BlockTrailer {
  std::uint8_t fadeInFlag = 0;
  std::uint8_t fadeOutFlag = 0;
  std::uint8_t toneInFlag = 0;
  std::uint8_t toneOutFlag = 0;
  std::uint8_t stepDelay = 0;  // ms of wait after each fade pass

  // The settings from the block's last five bytes, and back.
  [[nodiscard]] static constexpr BlockTrailer readFrom(std::span<const std::uint8_t, kTrailerBytes> in);
  constexpr void writeTo(std::span<std::uint8_t, kTrailerBytes> out) const;
  friend constexpr bool operator==(const BlockTrailer&, const BlockTrailer&) = default;
};

// The settings in the order the block holds them, one byte each: the one
// table by which the show reads them and the tools write, read and name them.
struct TrailerField {
  std::string_view name;
  std::uint8_t BlockTrailer::*setting;
};
inline constexpr std::array<TrailerField, kTrailerBytes> kTrailerFields = {{
    {"fadeInFlag", &BlockTrailer::fadeInFlag},
    {"fadeOutFlag", &BlockTrailer::fadeOutFlag},
    {"toneInFlag", &BlockTrailer::toneInFlag},
    {"toneOutFlag", &BlockTrailer::toneOutFlag},
    {"stepDelay", &BlockTrailer::stepDelay},
}};

constexpr BlockTrailer BlockTrailer::readFrom(std::span<const std::uint8_t, kTrailerBytes> in) {
  BlockTrailer trailer;
  for (std::size_t i = 0; i < kTrailerBytes; ++i) trailer.*kTrailerFields[i].setting = in[i];
  return trailer;
}

constexpr void BlockTrailer::writeTo(std::span<std::uint8_t, kTrailerBytes> out) const {
  for (std::size_t i = 0; i < kTrailerBytes; ++i) out[i] = this->*kTrailerFields[i].setting;
}

// The block as one value, for the tools that write and inspect files. The
// show itself never holds one: its reads go straight to their destinations.
struct PictureBlock {
  PaletteBuffer blockPalette{};
  std::array<std::uint8_t, kPixelBytes> blockPixels{};
  std::array<std::uint8_t, kOffscreenBytes> offscreenBytes{};
  BlockTrailer trailer{};

  void writeTo(std::span<std::uint8_t, kBlockSize> out) const;
  [[nodiscard]] static PictureBlock readFrom(std::span<const std::uint8_t, kBlockSize> in);
  friend bool operator==(const PictureBlock&, const PictureBlock&) = default;
};

// Admission by size: the length of the leading part for a file of `fileSize`
// bytes, or nothing if the file cannot hold a block (kBlockSize bytes or
// less, the block alone included).
[[nodiscard]] constexpr std::optional<std::int64_t> leadingPartLength(std::int64_t fileSize) {
  if (fileSize <= static_cast<std::int64_t>(kBlockSize)) return std::nullopt;
  return fileSize - static_cast<std::int64_t>(kBlockSize);
}

// A picture cut short on its way: a file of `fileSize` bytes that holds more
// than its program of `programBytes` (what stands in front of the block in a
// whole picture of its kind), but not a whole block behind it. The size rule
// alone cannot tell: the last bytes of such a file are part program, part
// picture. A file of the program alone, or less, is no picture at all; a
// program of 0 bytes is one not known, whose files only the size rule judges.
[[nodiscard]] constexpr bool cutShort(std::int64_t fileSize, std::int64_t programBytes) {
  return programBytes > 0 && fileSize > programBytes && fileSize - programBytes < static_cast<std::int64_t>(kBlockSize);
}

}  // namespace selfshow
