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

// The header of `bytes`, or nothing if they are in none of the formats veldran
// reads. TGA carries no signature, so it is taken on its extension. A header
// that is recognised but cut short or nonsensical is an error (bad input).
[[nodiscard]] std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> bytes,
                                                         std::string_view extension);

// Whether every chunk of a PNG, from the signature to IEND, lies within its
// bytes. SDL_image hands libpng a reader that takes a short read as data, so
// a damaged chunk length that runs past the end of the file is read on through
// nothing for minutes before the decoder gives up.
[[nodiscard]] bool pngChunksFit(std::span<const std::uint8_t> bytes);

}  // namespace selfshow::veldran
