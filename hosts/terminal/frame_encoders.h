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
// every time, scaled with nearest-neighbour so each pixel keeps its colour.
void encodeFrame(Drawing drawing, const PictureLayout& layout, const TerminalFrame& frame, ByteOutput& out);

// The entry of the 256-colour palette nearest to a colour 0xRRGGBB: one of
// the 6×6×6 cube (16 to 231) or of the 24 greys (232 to 255). The first 16
// are left out: each terminal has its own idea of them.
[[nodiscard]] std::uint8_t nearestPaletteEntry(std::uint32_t rgb);

}  // namespace selfshow
