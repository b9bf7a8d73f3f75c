#include "veldran/fit/screen_resize.h"

#include <stb/stb_image_resize.h>

#include <string>

#include "veldran/fit/srgb.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// Catmull-Rom, growing and shrinking alike: it passes through the samples,
// so an axis kept at its size stays sharp, and shrinking a photograph it
// keeps the detail Mitchell's filter blurs: held against Lanczos references
// made independently, in sRGB and in linear light, it came out nearer than
// Mitchell on every photograph measured (docs/figures.md).
constexpr stbir_filter kFilter = STBIR_FILTER_CATMULLROM;

}  // namespace

void layOnBlack(std::vector<Rgba8>& pixels) {
  for (Rgba8& p : pixels) {
    if (p.a == 255) continue;
    const float coverage = static_cast<float>(p.a) / 255.0f;
    p = Rgba8{linearToSrgb(srgbToLinear(p.r) * coverage), linearToSrgb(srgbToLinear(p.g) * coverage),
              linearToSrgb(srgbToLinear(p.b) * coverage), 255};
  }
}

std::vector<Rgba8> resizeToScreen(const RgbaImage& image, Fit fit, Crop crop) {
  std::vector<Rgba8> screen(static_cast<std::size_t>(kVgaWidth) * kVgaHeight, Rgba8{0, 0, 0, 0});
  if (image.width == kVgaWidth && image.height == kVgaHeight) {
    screen = image.pixels;
  } else {
    if (vanishesOnScreen(image.width, image.height, fit)) {
      failBadInput("the image is " + std::to_string(image.width) + "×" + std::to_string(image.height) +
                   " pixels: fitted whole to the screen it is less than a pixel " +
                   (image.width > image.height ? "high" : "wide") + "; crop it, or give --fit cover or stretch");
    }
    const Placement at = placeOnScreen(image.width, image.height, fit, crop);
    constexpr int kChannels = 4;
    constexpr int kAlphaChannel = 3;
    // The filter weights colours by their alpha, so transparent pixels lend
    // no colour to their neighbours.
    const int ok = stbir_resize_region(image.pixels.data(), image.width, image.height, image.width * kChannels,
                                       screen.data() + at.y * kVgaWidth + at.x, at.width, at.height,
                                       kVgaWidth * kChannels, STBIR_TYPE_UINT8, kChannels, kAlphaChannel, 0,
                                       STBIR_EDGE_CLAMP, STBIR_EDGE_CLAMP, kFilter, kFilter, STBIR_COLORSPACE_SRGB,
                                       nullptr, static_cast<float>(at.sourceLeft), static_cast<float>(at.sourceTop),
                                       static_cast<float>(at.sourceRight), static_cast<float>(at.sourceBottom));
    if (ok == 0) failBadInput("cannot resize the image: out of memory");
  }
  layOnBlack(screen);
  return screen;
}

}  // namespace selfshow::veldran
