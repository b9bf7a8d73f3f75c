#include "picture/picture_block.h"

#include <algorithm>

namespace selfshow {

void PictureBlock::writeTo(std::span<std::uint8_t, kBlockSize> out) const {
  std::ranges::copy(blockPalette, out.begin() + kPaletteOffset);
  std::ranges::copy(blockPixels, out.begin() + kPixelsOffset);
  std::ranges::copy(offscreenBytes, out.begin() + kOffscreenOffset);
  const std::array<std::uint8_t, kTrailerBytes> settings = {
      trailer.fadeInFlag, trailer.fadeOutFlag, trailer.toneInFlag, trailer.toneOutFlag, trailer.stepDelay};
  std::ranges::copy(settings, out.begin() + kTrailerOffset);
}

PictureBlock PictureBlock::readFrom(std::span<const std::uint8_t, kBlockSize> in) {
  PictureBlock block;
  std::ranges::copy(in.subspan<kPaletteOffset, kPaletteBytes>(), block.blockPalette.begin());
  std::ranges::copy(in.subspan<kPixelsOffset, kPixelBytes>(), block.blockPixels.begin());
  std::ranges::copy(in.subspan<kOffscreenOffset, kOffscreenBytes>(), block.offscreenBytes.begin());
  const auto t = in.subspan<kTrailerOffset, kTrailerBytes>();
  block.trailer = BlockTrailer{t[0], t[1], t[2], t[3], t[4]};
  return block;
}

}  // namespace selfshow
