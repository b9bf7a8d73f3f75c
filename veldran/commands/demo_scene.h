#pragma once

#include "veldran/core/rgba_image.h"

namespace selfshow::veldran {

// A sunset over the sea between mountains, drawn in code at `width`×`height`
// square pixels (4:3 fills the screen): long smooth gradients in the sky and
// on the water, the sun, its broken reflection and two ranges of hills, so
// that the 255 colours have something to do.
[[nodiscard]] RgbaImage drawDemoScene(int width, int height);

}  // namespace selfshow::veldran
