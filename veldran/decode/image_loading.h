#pragma once

#include <filesystem>

#include "veldran/decode/rgba_image.h"

namespace selfshow::veldran {

// The largest image veldran decodes: beyond this the header is taken for a
// decompression bomb (or a mistake) and refused before any decoding.
inline constexpr std::uint64_t kMaxImagePixels = 100'000'000;
inline constexpr std::uint64_t kMaxImageSide = 65535;

// Reads an image file, each format with its own decoder, which reads the
// size from its own header before any pixel is decoded. Unreadable, unknown,
// oversized, corrupt or cut-short files are errors (bad input) that name the
// file; a file's first bytes decide whether the rest is read at all.
[[nodiscard]] LoadedImage loadImage(const std::filesystem::path& path);

}  // namespace selfshow::veldran
