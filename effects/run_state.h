#pragma once

#include <cstdint>
#include <span>

#include "picture/picture_block.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "platform/register_block.h"

namespace selfshow {

// Everything the show keeps from its first step to its exit. The driver owns
// the one instance; the fades work on it in place, which is why it is declared
// at their level.
//
// The buffers live in the program's data segment in the PC's memory, so that
// the DAC upload hands the BIOS the real address of `currentPalette` in ES:DX.
struct RunState {
  static constexpr std::uint16_t kDataSegment = 0x1000;
  static constexpr FarPointer kScratchAreaAddress{kDataSegment, 0x0000};
  static constexpr FarPointer kCurrentPaletteAddress{kDataSegment, 0x2000};
  static constexpr FarPointer kTargetPaletteAddress{kDataSegment, 0x2300};

  explicit RunState(Memory& memory)
      : scratchArea(memory.span(kScratchAreaAddress, kScratchAreaBytes).first<kScratchAreaBytes>()),
        currentPalette(memory.span(kCurrentPaletteAddress, kPaletteBytes).first<kPaletteBytes>()),
        targetPalette(memory.span(kTargetPaletteAddress, kPaletteBytes).first<kPaletteBytes>()) {}

  DosFile ownFile;
  std::span<std::uint8_t, kScratchAreaBytes> scratchArea;
  std::span<std::uint8_t, kPaletteBytes> currentPalette;
  std::span<std::uint8_t, kPaletteBytes> targetPalette;
  BlockTrailer trailer;
  std::uint16_t toneFrequency = 0;  // Hz, moved by the fades
  RegisterBlock registers;          // one block for every video call of the run
};

}  // namespace selfshow
