#pragma once

#include <vector>

#include "veldran/core/rgba_image.h"
#include "veldran/fit/vga_geometry.h"

namespace selfshow::veldran {

// The image as the 320×200 screen's opaque pixels: resized in linear light
// into the placement `fit` gives it (an image of exactly 320×200 is taken as
// it is), and laid on black, transparency and borders included. `crop` says
// which part `cover` keeps.
[[nodiscard]] std::vector<Rgba8> resizeToScreen(const RgbaImage& image, Fit fit, Crop crop = {});

// Pixels laid on black in linear light, so that half-transparent white comes
// out as the grey of half the light.
void layOnBlack(std::vector<Rgba8>& pixels);

}  // namespace selfshow::veldran
