#pragma once

#include <cstdint>
#include <span>

#include "picture/picture_block.h"
#include "platform/services.h"

namespace selfshow {

// Everything the show keeps from its first step to its exit. The driver owns
// the one instance; the fades work on it in place, which is why it is declared
// at their level.
//
// The buffers live in the platform's run memory, so that the DAC upload hands
// the BIOS the real address of `currentPalette` in ES:DX.
struct RunState {
  static constexpr std::size_t kCurrentPaletteAt = kScratchAreaBytes;
  static constexpr std::size_t kTargetPaletteAt = kCurrentPaletteAt + kPaletteBytes;
  static_assert(kTargetPaletteAt + kPaletteBytes <= kRunMemoryBytes);

  explicit RunState(Platform& platform) : RunState(platform, platform.runMemory()) {}

  DosFile ownFile;
  std::span<std::uint8_t, kScratchAreaBytes> scratchArea;
  std::span<std::uint8_t, kPaletteBytes> currentPalette;
  std::span<std::uint8_t, kPaletteBytes> targetPalette;
  FarPointer currentPaletteAddress;
  BlockTrailer trailer;
  std::uint16_t toneFrequency = 0;  // Hz, moved by the fades
  RegisterBlock registers;          // one block for every video call of the run

 private:
  RunState(Platform& platform, std::span<std::uint8_t, kRunMemoryBytes> memory)
      : scratchArea(memory.subspan<0, kScratchAreaBytes>()),
        currentPalette(memory.subspan<kCurrentPaletteAt, kPaletteBytes>()),
        targetPalette(memory.subspan<kTargetPaletteAt, kPaletteBytes>()),
        currentPaletteAddress(platform.farAddressOf(currentPalette)) {}
};

}  // namespace selfshow
