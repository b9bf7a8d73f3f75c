#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/emulated/dac.h"

namespace selfshow {

// The 320×200 frame through the DAC's colours at any size of at least
// 320×200, each output pixel the average of the frame's pixels under it.
// This is what enlarging by whole factors and filtering down to the size
// gives (the desktop's way), done in one pass on the CPU, so that the window
// takes the finished picture as a plain copy: GDI's own filtering stretch
// costs more than a display refresh on a large screen.
//
// hosts/shared's SharpScaling does the same for the desktop, but its vectors
// bring the C++ library's error reporting (50 KB) into a static Windows
// program, which must stay smaller than a picture block for the bare program
// to be refused; this one keeps to arrays.
//
// Where a picture pixel spans two output pixels or more, it keeps its colour
// but where it meets a neighbour, and there at most one output pixel across
// is a blend of the two.
class AreaScaling {
 public:
  AreaScaling(int width, int height);

  [[nodiscard]] int width() const { return width_; }
  [[nodiscard]] int height() const { return height_; }
  // Writes `width` × `height` pixels 0xFFRRGGBB, rows from the top, into `out`.
  void scale(std::span<const std::uint8_t> frame, const std::array<std::uint32_t, Dac::kRegisters>& colors,
             std::span<std::uint32_t> out);

 private:
  // Where an output column or row falls: on source pixel `first`, and for
  // `weight` parts of `span` on the next one.
  struct Cover {
    std::uint16_t first = 0;
    std::uint16_t weight = 0;
  };
  // (Arrays, not vectors: a vector's errors would bring C++'s strings into
  // the Windows program, a third of its size again.)
  static std::unique_ptr<Cover[]> covers(int sourceCount, int outputCount);

  int width_;
  int height_;
  std::unique_ptr<Cover[]> columns_;
  std::unique_ptr<Cover[]> rows_;
  std::unique_ptr<std::uint32_t[]> wideRows_;  // each frame row at the output's width
};

}  // namespace selfshow
