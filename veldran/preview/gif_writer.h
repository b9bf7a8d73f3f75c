#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "veldran/preview/gif_frames.h"

namespace selfshow::veldran {

// The size of the GIF's frames. The screen's 320×200 pixels fill a 4:3
// display, each 1.2 times as tall as wide: a frame of 320N×240N shows them
// in their shape (each N wide and 1.2N high, rows repeated nearest-first, as
// the desktop scales them); the native 320×200 squashes the picture.
struct FrameSize {
  int width = 640;
  int height = 480;
  static constexpr FrameSize native() { return {320, 200}; }
  static constexpr FrameSize fourThirds(int scale) { return {320 * scale, 240 * scale}; }
};

// Encodes `frames` as an animated GIF of frames of `size` that plays over and
// over, as shared previews do. Each frame shows the DAC at 8 bits per
// component (dacToRgb8), written as the change from the frame before (see
// gif_writer.cpp); pixels whose registers show the same colour are written
// with one index. `progress` hears of every frame encoded.
[[nodiscard]] std::vector<std::uint8_t> encodeGif(std::span<const GifFrame> frames, FrameSize size,
                                                  const std::function<void(std::size_t done)>& progress = {});

}  // namespace selfshow::veldran
