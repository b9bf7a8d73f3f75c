#include "picture/block_reads.h"

namespace selfshow {

void readLeadingPart(Platform& platform, DosFile& file, std::span<std::uint8_t, kScratchAreaBytes> scratchArea) {
  const auto leading = leadingPartLength(platform.fileLength(file));
  if (leading) platform.readLeadingPart(file, scratchArea, *leading);
}

void readBlockPalette(Platform& platform, DosFile& file, std::span<std::uint8_t, kPaletteBytes> palette) {
  platform.readBytes(file, palette);
}

void readImage(Platform& platform, DosFile& file) {
  platform.readBytes(file, platform.frameBuffer().first(kImageReadBytes));
}

void readTrailer(Platform& platform, DosFile& file, BlockTrailer& trailer) {
  for (std::uint8_t* setting :
       {&trailer.fadeInFlag, &trailer.fadeOutFlag, &trailer.toneInFlag, &trailer.toneOutFlag, &trailer.stepDelay}) {
    platform.readBytes(file, std::span(setting, 1));
  }
}

}  // namespace selfshow
