#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hosts/shared/screen_geometry.h"
#include "platform/emulated/dac.h"

namespace selfshow {

// The picture drawn at the 4:3 rectangle's own size, as a renderer draws it
// from its whole-number enlargement (ScreenGeometry): each output pixel is the
// linear filter's sample of the enlargement at the pixel's centre. Since the
// enlargement is at most twice the rectangle, a sample covers one picture
// pixel, or two at the line where two of them meet: the picture stays crisp,
// softened by no more than one output pixel at each pixel's edge.
//
// For a renderer whose every pass over the screen is the CPU's work (a GL that
// rasterises in software): it is given the finished rectangle to copy as it
// is, one cheap pass, where filtering the enlargement would be a costly one.
class SharpScaling {
 public:
  // Where each output column and row takes its picture pixels from; made
  // again for each new geometry (it allocates: not on a show's every frame).
  void fit(const ScreenGeometry& geometry);

  [[nodiscard]] int width() const { return static_cast<int>(columns_.size()); }
  [[nodiscard]] int height() const { return static_cast<int>(rows_.size()); }

  // Output rows from `firstRow` on, as many as `out` holds rows of width(),
  // of the 320×200 `frame` through `colors`. Call startFrame() before the
  // first rows of each frame.
  void startFrame() { cachedRows_ = {-1, -1}; }
  void drawRows(std::span<const std::uint8_t> frame, const std::array<std::uint32_t, Dac::kRegisters>& colors,
                int firstRow, std::span<std::uint32_t> out);

  // One output pixel's share of two picture pixels along one axis: `second`
  // weighs `weight` of 256 (0: `first` alone).
  struct Sample {
    std::uint16_t first = 0;
    std::uint16_t second = 0;
    std::uint16_t weight = 0;
  };
  // The samples along one axis of `pictureSize` pixels, enlarged `upscale`
  // times and filtered down to `outputSize`.
  [[nodiscard]] static std::vector<Sample> samplesOf(int pictureSize, int upscale, int outputSize);

 private:
  // A picture row across the output's width, kept for the next output rows.
  std::span<const std::uint32_t> scaledRow(std::span<const std::uint8_t> frame,
                                           const std::array<std::uint32_t, Dac::kRegisters>& colors, int pictureRow,
                                           std::size_t slot);

  std::vector<Sample> columns_;
  std::vector<Sample> rows_;
  std::array<std::vector<std::uint32_t>, 2> scaled_;  // two picture rows across the output's width
  std::array<int, 2> cachedRows_{-1, -1};             // the picture rows they hold
};

}  // namespace selfshow
