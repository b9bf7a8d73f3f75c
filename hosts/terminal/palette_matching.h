#pragma once

#include <array>
#include <cstdint>

#include "platform/emulated/dac.h"

namespace selfshow {

// The fixed palettes of terminals without 24-bit colour: the 256-colour
// palette's 6×6×6 cube (16 to 231) and 24 greys (232 to 255), as xterm and
// its successors define them, its first 16 left out (each terminal has its
// own idea of them); the Linux console's 16 colours, as its default palette
// has them, numbered as the SGR numbers count them (black, red, green, brown,
// blue, magenta, cyan, white, then their bright forms).
enum class TerminalPalette : std::uint8_t { Xterm, Console };

// A colour as two palette entries mixed by ordered dithering: `second` on
// the dots whose threshold is below `share` (of 16), `first` on the rest.
struct DitherPair {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  std::uint8_t share = 0;
  friend constexpr bool operator==(const DitherPair&, const DitherPair&) = default;
};
using DitherTable = std::array<DitherPair, Dac::kRegisters>;

// Each of a frame's colours (0xFFRRGGBB) as the palette entry nearest it in
// OKLab (where distances are as the eye sees them), mixed with the entry, in
// the share, that brings the mix, averaged in linear light as the eye
// averages neighbouring dots, nearest the colour.
void matchColors(TerminalPalette palette, const std::array<std::uint32_t, Dac::kRegisters>& colors, DitherTable& table);

// The entry the dot at x, y shows: a 4×4 Bayer matrix's thresholds, so that
// every 4×4 dots hold the mix in its share.
[[nodiscard]] std::uint8_t ditheredEntry(const DitherPair& pair, int x, int y);

}  // namespace selfshow
