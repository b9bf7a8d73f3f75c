/*
 * Converts a PictureBlock to its bytes in the file and back, both ways using the same offsets, so
 * that each undoes the other.
 */
#include "picture/picture_block.h"

#include <algorithm>

namespace selfshow {

void PictureBlock::writeTo(std::span<std::uint8_t, kBlockSize> out) const {
  // The four parts lie end to end and add up to kBlockSize, so every byte of out is written.
  std::copy(blockPalette.begin(), blockPalette.end(), out.begin() + kPaletteOffset);
  std::copy(blockPixels.begin(), blockPixels.end(), out.begin() + kPixelsOffset);
  std::copy(offscreenBytes.begin(), offscreenBytes.end(), out.begin() + kOffscreenOffset);
  trailer.writeTo(out.subspan<kTrailerOffset, kTrailerBytes>());
}

PictureBlock PictureBlock::readFrom(std::span<const std::uint8_t, kBlockSize> in) {
  PictureBlock block;
  const auto field = [&in](std::size_t offset, std::size_t count) { return in.subspan(offset, count); };
  const auto palette = field(kPaletteOffset, kPaletteBytes);
  const auto pixels = field(kPixelsOffset, kPixelBytes);
  const auto offscreen = field(kOffscreenOffset, kOffscreenBytes);
  std::copy(palette.begin(), palette.end(), block.blockPalette.begin());
  std::copy(pixels.begin(), pixels.end(), block.blockPixels.begin());
  std::copy(offscreen.begin(), offscreen.end(), block.offscreenBytes.begin());
  // BlockTrailer::readFrom takes a span of fixed size, which field's run-time sizes would not
  // convert to.
  block.trailer = BlockTrailer::readFrom(in.subspan<kTrailerOffset, kTrailerBytes>());
  return block;
}

}  // namespace selfshow
