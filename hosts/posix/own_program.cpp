#include "hosts/posix/own_program.h"

#include <elf.h>

#include <span>

#include "hosts/shared/executable_length.h"

// The linker's name for the ELF header at the start of the first loaded
// segment.
extern "C" const Elf64_Ehdr __ehdr_start;  // NOLINT(bugprone-reserved-identifier)

namespace selfshow {

std::int64_t ownElfBytes() {
  const auto header = std::as_bytes(std::span(&__ehdr_start, 1));
  const auto length = elfLength(std::span(reinterpret_cast<const std::uint8_t*>(header.data()), header.size()));
  return length ? static_cast<std::int64_t>(*length) : 0;
}

}  // namespace selfshow
