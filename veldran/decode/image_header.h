#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace selfshow::veldran {

// An image file's format and dimensions as its header states them, read
// before anything is decoded so that an absurd size is refused without
// allocating for it.
struct ImageHeader {
  std::string_view format;  // "PNG", "JPEG", ...: as messages name it
  std::uint64_t width = 0;
  std::uint64_t height = 0;
  // How a JPEG's stored pixels are turned for display, as its EXIF
  // Orientation tag says (1 to 8; 1: as stored). Cameras and phones store
  // portraits sideways and leave the turn to the viewer.
  int orientation = 1;
};

// The formats veldran reads, for messages.
inline constexpr std::string_view kReadableFormats = "PNG, JPEG, GIF, BMP, PCX, TGA, TIFF, WebP, QOI or PNM";

// The format of the file that starts with `bytes` (its first 64 bytes are
// enough), or nothing if it is in none of the formats veldran reads. TGA
// carries no signature: it is taken on its extension, or on a header whose
// every field holds a value the format allows.
[[nodiscard]] std::optional<std::string_view> imageFormat(std::span<const std::uint8_t> bytes,
                                                          std::string_view extension);

// The header of `bytes`, or nothing if they are in none of the formats veldran
// reads. A header that is recognised but cut short or nonsensical is an error
// (bad input).
[[nodiscard]] std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> bytes,
                                                         std::string_view extension);

}  // namespace selfshow::veldran
