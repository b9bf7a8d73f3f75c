/*
 * Fills the show's buffers from its own file; each function starts at the file position the one
 * before it left, so their order must hold.
 */
#include "picture/block_reads.h"

#include <array>

namespace selfshow {

void readLeadingPart(Platform& platform, DosFile& file, std::span<std::uint8_t, kScratchAreaBytes> scratchArea,
                     std::int64_t leadingBytes) {
  platform.readLeadingPart(file, scratchArea, leadingBytes);
}

void readBlockPalette(Platform& platform, DosFile& file, std::span<std::uint8_t, kPaletteBytes> palette) {
  platform.readBytes(file, palette);
}

void readImage(Platform& platform, DosFile& file) {
  // The off-screen bytes land right behind the last pixel, so the frame buffer must reach past the
  // visible screen.
  platform.readBytes(file, platform.frameBuffer().first(kImageReadBytes));
}

void readTrailer(Platform& platform, DosFile& file, BlockTrailer& trailer) {
  // Only the settings' places, so that the DOS program carries no copy of
  // their names.
  static constexpr auto kSettings = [] {
    std::array<std::uint8_t BlockTrailer::*, kTrailerBytes> settings{};
    for (std::size_t i = 0; i < kTrailerBytes; ++i) settings[i] = kTrailerFields[i].setting;
    return settings;
  }();
  // The trailer's byte 0 goes to fadeInFlag, its byte 4 to stepDelay.
  for (const auto setting : kSettings) platform.readBytes(file, std::span(&(trailer.*setting), 1));
}

}  // namespace selfshow
