#pragma once

#include <cstdint>
#include <span>

#include "veldran/decode/sdl_surface.h"
#include "veldran/kinds/size_check.h"

namespace selfshow::veldran {

// The first image of a GIF, decoded with giflib, as an 8-bit surface of the
// image's own size with its colour table as the palette and its transparent
// colour, if any, as the colour key. Null on a damaged file, with the reason
// in SDL_GetError. The first image's
// own size (which may differ from the screen's in the header) goes to
// `checkSize` before its pixels are allocated.
//
// SDL_image 2.6's GIF reader frees a wild pointer on some damaged files (a
// crash that fuzzing found with a file of 141 bytes), so GIFs go through
// giflib instead.
[[nodiscard]] Surface decodeGif(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize);

}  // namespace selfshow::veldran
