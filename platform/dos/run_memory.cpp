/*
 * Lends out the machine's run buffers and forms far addresses from near ones.
 */
#include "platform/dos/machine.h"
#include "platform/dos/real_mode.h"
#include "platform/services.h"

namespace selfshow {

std::span<std::uint8_t, kRunMemoryBytes> Platform::runMemory() { return machine_.runMemory; }

FarPointer Platform::farAddressOf(std::span<const std::uint8_t> buffer) {
  // DS supplies the segment, so the buffer must lie in the program's own.
  return dos::farAddressInProgram(buffer.data());
}

}  // namespace selfshow
