// The three memory functions the compiler calls on its own. There is no C
// library under the DOS program, and Debian's 32-bit libgcc is code for
// protected mode, so they are the processor's string instructions. ES = DS
// and DF clear, as the start-up leaves them.
#include <cstddef>

extern "C" {

void* memset(void* destination, int value, std::size_t count) {
  void* at = destination;
  asm volatile("rep stosb" : "+D"(at), "+c"(count) : "a"(value) : "memory");
  return destination;
}

void* memcpy(void* destination, const void* source, std::size_t count) {
  void* to = destination;
  asm volatile("rep movsb" : "+D"(to), "+S"(source), "+c"(count) : : "memory");
  return destination;
}

// Overlapping runs: a copy towards higher addresses goes from the end down.
void* memmove(void* destination, const void* source, std::size_t count) {
  if (destination <= source || count == 0) return memcpy(destination, source, count);
  auto* to = static_cast<char*>(destination) + count - 1;
  const auto* from = static_cast<const char*>(source) + count - 1;
  asm volatile("std\n\trep movsb\n\tcld" : "+D"(to), "+S"(from), "+c"(count) : : "memory");
  return destination;
}
}
