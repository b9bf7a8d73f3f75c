#pragma once

#include <array>
#include <cstdint>

#include "platform/dos/pit_clock.h"
#include "platform/services.h"

namespace selfshow {

// The services' machine in real mode: what the program keeps about the PC it
// runs on. The PC's own state (vectors, video, keys) lives in the PC.
struct Machine {
  explicit Machine(std::uint16_t psp) : pspSegment(psp) {}

  std::uint16_t pspSegment;              // the program's PSP: its environment lies behind 2Ch
  std::uint8_t consoleAttribute = 0x07;  // found under the cursor at start-up, blink bit cleared
  dos::PitClock clock;
  std::array<char, 256> ownPath{};
  // The run's buffers, on the stack in the program's own segment, where a
  // BIOS call is handed them as ES:DX.
  std::array<std::uint8_t, kRunMemoryBytes> runMemory;
};

// Before the show's first step: a display not in a text mode goes to 80×25
// colour text, the console takes the attribute under the cursor, and DOS's
// break ends the run through the console's end.
void setUpConsole(Machine& machine);

}  // namespace selfshow
