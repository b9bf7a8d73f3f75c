#pragma once

#include "veldran/core/rgba_image.h"

namespace selfshow::veldran {

// The image turned and mirrored as EXIF orientation `orientation` (1 to 8)
// says it is to be shown: 6 is a quarter turn clockwise, 8 one anticlockwise,
// 3 a half turn, and 2, 4, 5, 7 their mirror images.
[[nodiscard]] RgbaImage orient(RgbaImage image, int orientation);

}  // namespace selfshow::veldran
