#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "hosts/terminal/byte_output.h"
#include "hosts/terminal/picture_layout.h"
#include "platform/emulated/dac.h"

namespace selfshow {

// The PC's screen as a terminal is sent it: the 320×200 frame buffer's
// shown bytes and the DAC's colours as 0xFFRRGGBB (dacToArgb).
struct TerminalFrame {
  std::span<const std::uint8_t> pixels;
  const std::array<std::uint32_t, Dac::kRegisters>& colors;
};

// Every cell black, the picture's old image gone: before the first frame and
// after a resize.
void encodeBlankScreen(Drawing drawing, ByteOutput& out);

// The frame drawn at the layout's place in the terminal, the whole picture
// every time, scaled with nearest-neighbour so each pixel keeps its colour
// (where the terminal has a fixed palette, as near as a dithered mix of it
// comes).
void encodeFrame(Drawing drawing, const PictureLayout& layout, const TerminalFrame& frame, ByteOutput& out);

}  // namespace selfshow
