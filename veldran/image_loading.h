#pragma once

#include <filesystem>

#include "veldran/rgba_image.h"

namespace selfshow::veldran {

// The largest image veldran decodes: beyond this the header is taken for a
// decompression bomb (or a mistake) and refused before any decoding.
inline constexpr std::uint64_t kMaxImagePixels = 100'000'000;
inline constexpr std::uint64_t kMaxImageSide = 65535;

// Reads an image file with SDL_image. Unreadable, unknown, oversized or
// corrupt files are errors (bad input) that name the file.
[[nodiscard]] LoadedImage loadImage(const std::filesystem::path& path);

}  // namespace selfshow::veldran
