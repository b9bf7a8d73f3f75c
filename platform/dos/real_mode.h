#pragma once

// What compiled code in real mode cannot say in C++: far memory, I/O ports,
// software interrupts, the program's own segment and the way out to DOS.
//
// The compiler assumes DS = ES = SS and never touches FS, so memory outside
// the program's segment is reached through FS alone, loaded for each access.

#include <cstdint>

#include "platform/far_pointer.h"
#include "platform/register_block.h"

namespace selfshow::dos {

inline constexpr std::uint16_t kCarryFlag = 0x0001;

[[nodiscard]] inline std::uint8_t peekByte(FarPointer at) {
  std::uint8_t value;
  asm volatile("movw %w1, %%fs\n\tmovb %%fs:(%k2), %0" : "=q"(value) : "r"(at.segment), "r"(std::uint32_t{at.offset}));
  return value;
}

[[nodiscard]] inline std::uint16_t peekWord(FarPointer at) {
  std::uint16_t value;
  asm volatile("movw %w1, %%fs\n\tmovw %%fs:(%k2), %0" : "=r"(value) : "r"(at.segment), "r"(std::uint32_t{at.offset}));
  return value;
}

inline void pokeWord(FarPointer at, std::uint16_t value) {
  asm volatile("movw %w0, %%fs\n\tmovw %w1, %%fs:(%k2)"
               :
               : "r"(at.segment), "r"(value), "r"(std::uint32_t{at.offset})
               : "memory");
}

// `count` bytes from far memory into the program's segment.
inline void copyFromFar(void* near, FarPointer from, std::uint16_t count) {
  asm volatile("pushw %%ds\n\tmovw %w3, %%ds\n\trep movsb\n\tpopw %%ds"
               : "+D"(near), "+S"(from.offset), "+c"(count)
               : "r"(from.segment)
               : "memory");
}

[[nodiscard]] inline std::uint8_t inByte(std::uint16_t port) {
  std::uint8_t value;
  asm volatile("inb %w1, %0" : "=a"(value) : "Nd"(port));
  return value;
}

inline void outByte(std::uint16_t port, std::uint8_t value) { asm volatile("outb %0, %w1" : : "a"(value), "Nd"(port)); }

// The segment that holds the program, its data and its stack.
[[nodiscard]] inline std::uint16_t ownSegment() {
  std::uint16_t segment;
  asm("movw %%ds, %0" : "=r"(segment));
  return segment;
}

// The far address of a byte in the program's segment.
[[nodiscard]] inline FarPointer farAddressInProgram(const void* near) {
  return FarPointer{ownSegment(), static_cast<std::uint16_t>(reinterpret_cast<std::uintptr_t>(near))};
}

}  // namespace selfshow::dos

// In startup.asm.
extern "C" {
// Runs software interrupt `number` over the block: AX to ES in, all ten words
// (FLAGS too) out.
void dosInterrupt(std::uint8_t number, selfshow::RegisterBlock* regs);
// Restores the vectors the start-up took over and ends the process.
[[noreturn]] void exitToDos(std::uint8_t exitCode);
// Raised by the Ctrl-Break interrupt.
extern volatile std::uint8_t breakFlag;
}
