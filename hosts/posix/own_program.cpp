#include "hosts/posix/own_program.h"

#include <elf.h>
#include <unistd.h>

#include <array>
#include <span>

#include "platform/executable_length.h"

// The linker's name for the ELF header at the start of the first loaded
// segment.
extern "C" const Elf64_Ehdr __ehdr_start;  // NOLINT(bugprone-reserved-identifier)

namespace selfshow {

std::int64_t ownElfBytes() {
  const auto header = std::as_bytes(std::span(&__ehdr_start, 1));
  const auto length = elfLength(std::span(reinterpret_cast<const std::uint8_t*>(header.data()), header.size()));
  return length ? static_cast<std::int64_t>(*length) : 0;
}

TextLine ownFileName() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink(kOwnProgramPath.data(), path.data(), path.size() - 1);
  if (length <= 0) return TextLine("selfshow");
  const std::string_view full(path.data(), static_cast<std::size_t>(length));
  return TextLine(full.substr(full.rfind('/') + 1));
}

}  // namespace selfshow
