// SPDX-License-Identifier: GPL-3.0-or-later (links veldran)
// The pieces of veldran's measurements that need its pipeline (bench/veldran_runs.py runs them):
//   veldran_quality source OUT.jpg WIDTH HEIGHT   a photo-like JPEG: gradients, texture and noise
//   veldran_quality reference IMAGE OUT.png       IMAGE as veldran resizes it, before quantizing (24-bit PNG)
//   veldran_quality psnr REFERENCE.png PICTURE    the picture as the display shows it, against the reference
//   veldran_quality psnr REFERENCE.png OTHER.png  an indexed PNG shown on the DAC (each colour at its
//                                                 nearest level), against the reference
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/emulated/dac.h"
#include "veldran/colours/dac_level.h"
#include "veldran/decode/image_loading.h"
#include "veldran/fit/screen_resize.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/kinds/self_showing_file.h"
#include "veldran/veldran_error.h"

namespace {

using namespace selfshow;
using namespace selfshow::veldran;

// Lets a Surface free itself on every path, exceptions included. A null surface is never passed to
// the deleter, so a failed load can be held and tested.
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Copies tightly packed pixels into a new surface the caller owns. The vector must hold at least
// width × height pixels. RGBA32 names a byte order, r, g, b, a in memory on any machine, which is
// the order of the fields in Rgba8.
Surface surfaceOf(const std::vector<Rgba8>& pixels, int width, int height) {
  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
  for (int y = 0; y < height; ++y) {
    // Row by row, because SDL may pad a row: the surface advances by its pitch, the vector by
    // width pixels.
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width),
                static_cast<std::size_t>(width) * 4);
  }
  return surface;
}

// The fixed seed makes repeated runs of the same build draw the same grain, so measurements on the
// picture can be compared. The picture is computed in floating point and saved at JPEG quality 90.
int writeSource(const char* out, int width, int height) {
  std::vector<Rgba8> pixels;
  pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  std::mt19937 random(1);
  std::normal_distribution<double> grain(0, 6);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Both run from 0 to just under 1, so the pattern stretches with the picture instead of
      // repeating in a larger one.
      const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
      // Stays within -1 and 1, so the factors 25 and 20 below are the most it can move red and
      // green.
      const double texture = std::sin(u * 90 + std::sin(v * 20) * 3) * std::cos(v * 70 + u * 11);
      // Draws fresh noise for each channel. The clamp must come before the cast, as converting a
      // double outside the range of a byte is undefined.
      auto channel = [&](double value) {
        return static_cast<std::uint8_t>(std::clamp(value + grain(random), 0.0, 255.0));
      };
      // At the top left corner u, v and texture are 0, which gives 40, 90, 200 before the noise.
      // The braces fix the order of the draws as red, green, blue.
      pixels.push_back(Rgba8{channel(40 + 180 * v + 25 * texture), channel(90 + 120 * u * (1 - v) + 20 * texture),
                             channel(200 - 150 * u * v + 30 * std::sin(u * 7)), 255});
    }
  }
  return IMG_SaveJPG(surfaceOf(pixels, width, height).get(), out, 90) == 0 ? 0 : 1;
}

// Stops after the resize, so the PNG keeps the colours that quantizing would reduce; psnr then
// measures that loss against it.
int writeReference(const char* image, const char* out) {
  const auto screen = resizeToScreen(loadImage(image).rgba, Fit::contain);
  return IMG_SavePNG(surfaceOf(screen, kVgaWidth, kVgaHeight).get(), out) == 0 ? 0 : 1;
}

// Reads an image into packed rows without padding, so that two images can be compared index by
// index. A file that can't be loaded throws, and main reports it.
std::vector<Rgba8> pixelsOf(const char* path) {
  const Surface loaded(IMG_Load(path));
  if (!loaded) throw std::runtime_error(std::string("cannot read ") + path);
  // Brings every source format to the same four bytes; an indexed PNG is resolved through its
  // palette here.
  const Surface rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  std::vector<Rgba8> pixels(static_cast<std::size_t>(rgba->w) * static_cast<std::size_t>(rgba->h));
  for (int y = 0; y < rgba->h; ++y) {
    std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(rgba->w),
                static_cast<std::uint8_t*>(rgba->pixels) + y * rgba->pitch, static_cast<std::size_t>(rgba->w) * 4);
  }
  return pixels;
}

// Goes to the DAC's nearest level and back to 8 bits, so a PNG's colours lose the same precision
// as a palette stored in DAC levels.
std::uint8_t onTheDac(std::uint8_t v) { return dacToRgb8(nearestDacLevel(v)); }

// Turns the other file into the colours a display would show, then compares red, green and blue
// with the reference; alpha is left out. The ending decides how the file is read, and only a
// lower-case .png counts as a PNG.
int psnr(const char* referencePath, const char* otherPath) {
  const auto reference = pixelsOf(referencePath);
  std::vector<Rgba8> shown;
  const std::string other = otherPath;
  if (other.size() > 4 && other.substr(other.size() - 4) == ".png") {
    for (const Rgba8 p : pixelsOf(otherPath)) shown.push_back(Rgba8{onTheDac(p.r), onTheDac(p.g), onTheDac(p.b), 255});
  } else {
    const PictureBlock block = readSelfShowingFile(otherPath).block;
    for (const std::uint8_t i : block.blockPixels) {
      // Each palette entry takes three bytes: index 5 starts at byte 15, and index 255 ends at
      // byte 767, the last one.
      const std::uint8_t* c = &block.blockPalette[3u * i];
      shown.push_back(Rgba8{dacToRgb8(c[0]), dacToRgb8(c[1]), dacToRgb8(c[2]), 255});
    }
  }
  // Keeps reference[i] in range below. It compares pixel counts, as pixelsOf returns no width or
  // height.
  if (shown.size() != reference.size()) throw std::runtime_error("the images differ in size");
  double squared = 0;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (const auto& [a, b] : {std::pair{shown[i].r, reference[i].r}, std::pair{shown[i].g, reference[i].g},
                               std::pair{shown[i].b, reference[i].b}}) {
      squared += (static_cast<double>(a) - b) * (static_cast<double>(a) - b);
    }
  }
  // The mean is over channels, three to a pixel.
  const double mse = squared / (3.0 * static_cast<double>(shown.size()));
  // In decibels against a peak of 255. If every channel is off by 5, mse is 25 and the result
  // about 34.151; identical images have an mse of 0 and print inf.
  std::printf("%.3f\n", 10 * std::log10(255.0 * 255.0 / mse));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A width or height that isn't a number makes std::stoi throw, so it ends in the handler with
  // exit code 1, while an unknown command or a wrong argument count falls through to the usage
  // text and 2.
  try {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "source" && argc == 5) return writeSource(argv[2], std::stoi(argv[3]), std::stoi(argv[4]));
    if (command == "reference" && argc == 4) return writeReference(argv[2], argv[3]);
    if (command == "psnr" && argc == 4) return psnr(argv[2], argv[3]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "veldran_quality: %s\n", error.what());
    return 1;
  }
  std::fputs("usage: veldran_quality source|reference|psnr ... (see the top of bench/veldran_quality.cpp)\n", stderr);
  return 2;
}
