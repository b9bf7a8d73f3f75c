#pragma once

#include <span>

#include "picture/picture_block.h"
#include "platform/services.h"

namespace selfshow {

// The reads of the own file, in the order the show makes them. Each goes
// straight to its destination and tests nothing: a short read leaves the rest
// of its destination as it was.

// Brings the file position to the block's first byte, the leading part of
// `leadingBytes` (leadingPartLength) read into the scratch area (how a part
// longer than the area is passed over is the platform's business).
void readLeadingPart(Platform& platform, DosFile& file, std::span<std::uint8_t, kScratchAreaBytes> scratchArea,
                     std::int64_t leadingBytes);

void readBlockPalette(Platform& platform, DosFile& file, std::span<std::uint8_t, kPaletteBytes> palette);

// The pixels and the seven off-screen bytes, in one read, into video memory.
void readImage(Platform& platform, DosFile& file);

// Five reads of one byte, in block order.
void readTrailer(Platform& platform, DosFile& file, BlockTrailer& trailer);

}  // namespace selfshow
