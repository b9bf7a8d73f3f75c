#pragma once

#include <cstdint>
#include <span>

#include "veldran/core/rgba_image.h"
#include "veldran/core/size_check.h"
#include "veldran/decode/byte_release.h"

namespace selfshow::veldran {

// The first image of a GIF, decoded with giflib: its colour table as the
// palette, its transparent colour, if any, with alpha 0. The first image's
// own size (which may differ from the screen's in the header) goes to
// `checkSize` before its pixels are allocated. A 320×200 image comes with
// its palette too.
//
// SDL_image 2.6's GIF reader frees a wild pointer on some damaged files (a
// crash that fuzzing found with a file of 141 bytes), so GIFs go through
// giflib instead.
[[nodiscard]] LoadedImage decodeGif(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize,
                                    const ByteRelease& release = {});

}  // namespace selfshow::veldran
