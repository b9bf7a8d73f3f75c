#pragma once

#include <array>
#include <cstdint>
#include <span>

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
// For a screen whose every pass is the CPU's work (a GL that rasterises in
// software, Windows' GDI): it is given the finished rectangle to copy as it
// is, one cheap pass, where filtering the enlargement would be a costly one.
//
// Its tables are its own, of fixed size, so that neither fitting nor drawing
// allocates (and a static Windows program takes in none of the C++ library's
// error reporting).
class SharpScaling {
 public:
  // The longest side of a rectangle drawn here: more than the 4:3 rectangle
  // of any screen sold has (an 8K screen's is 5760×4320). The tables for it
  // take 160 KB, held with the screen that draws.
  static constexpr int kMaxSide = 8192;

  // Where each output column and row takes its picture pixels from; made
  // again for each new geometry. An empty rectangle, or one with a side
  // longer than kMaxSide, is not drawn: false, and width() and height() are 0.
  bool fit(const ScreenGeometry& geometry);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }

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
  // times and filtered down to `out.size()`.
  static void samplesOf(int pictureSize, int upscale, std::span<Sample> out);

 private:
  // A picture row across the output's width, kept for the next output rows.
  std::span<const std::uint32_t> scaledRow(std::span<const std::uint8_t> frame,
                                           const std::array<std::uint32_t, Dac::kRegisters>& colors, int pictureRow,
                                           std::size_t slot);

  int width_ = 0;
  int height_ = 0;
  std::array<Sample, kMaxSide> columns_;
  std::array<Sample, kMaxSide> rows_;
  std::array<std::array<std::uint32_t, kMaxSide>, 2> scaled_;  // two picture rows across the output's width
  std::array<int, 2> cachedRows_{-1, -1};                      // the picture rows they hold
};

}  // namespace selfshow
