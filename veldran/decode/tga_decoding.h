#pragma once

#include <cstdint>
#include <span>

#include "veldran/core/rgba_image.h"
#include "veldran/core/size_check.h"
#include "veldran/decode/byte_release.h"

namespace selfshow::veldran {

// Decodes a TGA: colour-mapped, true-colour or grey (with alpha at 16 bits),
// raw or run-length encoded, 8, 15, 16, 24 or 32 bits a pixel, from
// whichever corner its descriptor names. The alpha bits are alpha where the
// extension area's attributes type says so (3, or 4: premultiplied); in a
// file without one, where the descriptor gives alpha bits and not every one
// of them is 0. A colour-mapped 320×200 image comes with its palette too.
// Data that ends early is an error that says "cut short", and is found
// before anything is allocated for the pixels; a run-length packet that runs
// past the image's end is refused.
[[nodiscard]] LoadedImage decodeTga(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize,
                                    const ByteRelease& release = {});

}  // namespace selfshow::veldran
