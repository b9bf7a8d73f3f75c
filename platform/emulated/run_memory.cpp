#include "platform/emulated/machine.h"
#include "platform/emulated/pc.h"
#include "platform/services.h"

namespace selfshow {

namespace {
// The program's data segment: where the run's buffers lie in the PC's memory,
// clear of the interrupt vectors and the BIOS data below and of video memory
// above.
constexpr FarPointer kRunMemoryAddress{0x1000, 0x0000};
}  // namespace

std::span<std::uint8_t, kRunMemoryBytes> Platform::runMemory() {
  return machine_.pc.memory.span(kRunMemoryAddress, kRunMemoryBytes).first<kRunMemoryBytes>();
}

FarPointer Platform::farAddressOf(std::span<const std::uint8_t> buffer) {
  const auto memory = runMemory();
  const auto offset = static_cast<std::uint16_t>(buffer.data() - memory.data());
  return FarPointer{kRunMemoryAddress.segment, static_cast<std::uint16_t>(kRunMemoryAddress.offset + offset)};
}

}  // namespace selfshow
