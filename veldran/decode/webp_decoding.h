#pragma once

#include <span>

#include "veldran/core/rgba_image.h"
#include "veldran/core/size_check.h"
#include "veldran/decode/byte_release.h"

namespace selfshow::veldran {

// Decodes a WebP, lossy or lossless, with or without alpha; of an animated
// one, the first frame on its canvas (as a GIF's first frame is taken). The
// size is the canvas's, as libwebp's demuxer reads it, checked before any
// pixel is decoded. A file cut short is an error that says so.
[[nodiscard]] LoadedImage decodeWebp(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize,
                                     const ByteRelease& release = {});

}  // namespace selfshow::veldran
