#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace selfshow::veldran {

// One pixel of a GIF frame as it may be written: `index`, or where the pixel
// shows what the frame before left there, `orElse` as well (the transparent
// index; -1 where there is no choice).
struct GifPixelChoice {
  std::int16_t index = 0;
  std::int16_t orElse = -1;
};

// The LZW codes of a GIF image's pixels (each below 2^`minCodeSize`), packed
// as GIF packs them, least significant bit first: what goes into the image's
// data sub-blocks after its code-size byte. A pixel with a choice is written
// as whichever of the two makes the string so far longer, since long strings
// are what LZW packs; the table is cleared when it is full, as giflib does.
[[nodiscard]] std::vector<std::uint8_t> gifLzwCodes(std::span<const GifPixelChoice> pixels, int minCodeSize);

}  // namespace selfshow::veldran
