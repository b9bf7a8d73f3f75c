#pragma once

#include <cstdint>

namespace selfshow {

// How the picture is drawn, the best first: the kitty graphics protocol,
// sixel, Unicode half blocks in 24-bit colour, half blocks in the 256-colour
// palette's cube and greys, half blocks in the Linux console's 16 colours.
enum class Drawing : std::uint8_t { Kitty, Sixel, HalfBlocks, ColorCube, SixteenColors };

// The terminal's size as TIOCGWINSZ gives it; the pixels are 0 where the
// terminal does not say.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int widthPx = 0;
  int heightPx = 0;
  friend constexpr bool operator==(const TerminalSize&, const TerminalSize&) = default;
};

// Where the picture goes: the 4:3 rectangle, centred, in whole cells, and the
// size of the image drawn there. Half blocks draw two dots a cell, one above
// the other; sixel draws the terminal's own pixels; kitty is sent the
// picture with a black edge that makes up the difference between the
// picture's size and its whole cells', and scales it to the cells itself.
struct PictureLayout {
  int column = 0;  // the first cell, counted from 0
  int row = 0;
  int columns = 0;  // the cells covered
  int rows = 0;
  int widthPx = 0;  // sixel and kitty: the picture's size in the terminal's pixels
  int heightPx = 0;
  int cellWidthPx = 0;  // kitty: a cell's size in the terminal's pixels
  int cellHeightPx = 0;
  friend constexpr bool operator==(const PictureLayout&, const PictureLayout&) = default;
};

// The largest screen any terminal shows: 8K (7680×4320) in cells no smaller
// than 4×8 pixels. A terminal that says it is larger (a hostile one, or a
// mistake) gets the picture at that size, centred, so that a frame costs no
// more than it would there.
inline constexpr TerminalSize kLargestScreen{1920, 540, 7680, 4320};

[[nodiscard]] PictureLayout layOutPicture(Drawing drawing, TerminalSize size);

}  // namespace selfshow
