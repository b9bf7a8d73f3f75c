#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

#include "veldran/core/rgba_image.h"

namespace selfshow::veldran {

// The largest image veldran decodes: beyond this the header is taken for a
// decompression bomb (or a mistake) and refused before any decoding.
inline constexpr std::uint64_t kMaxImagePixels = 100'000'000;
inline constexpr std::uint64_t kMaxImageSide = 65535;
// The largest image file veldran reads, whatever its header says.
inline constexpr std::size_t kMaxImageFileBytes = std::size_t{1} << 30;

// Refuses, before any pixel is decoded, an image whose header (of the
// `format` named) gives it no pixels, or more than veldran takes.
void refuseAbsurdSize(std::string_view format, std::uint64_t width, std::uint64_t height);

// Reads an image file in whichever of the formats of image_formats.h its
// first bytes (or, for TGA, its extension) name. The file is mapped, not
// read: only what the decoder reads of it is loaded. Unreadable, unknown,
// oversized, corrupt or cut-short files are errors (bad input) that name the
// file.
[[nodiscard]] LoadedImage loadImage(const std::filesystem::path& path);

// The same for standard input, read no further than its first bytes allow:
// not past the bytes that name no format, nor past a header that is damaged
// or names an image veldran refuses, nor past what an image of its header's
// size can hold; then checked as a file is.
[[nodiscard]] LoadedImage loadStandardInput();

// The same for an image already in memory, `name` standing for it in
// messages and `extension` (".tga") doing what a file name's would.
[[nodiscard]] LoadedImage loadImage(std::span<const std::uint8_t> bytes, std::string_view name,
                                    std::string_view extension);

}  // namespace selfshow::veldran
