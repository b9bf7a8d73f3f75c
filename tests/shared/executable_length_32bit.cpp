// The programs' lengths by their headers where size_t has 32 bits, as in the
// DOS program and in WebAssembly: a header's offset near the top of that
// range, added to, wraps around to the bytes in front of the file, which must
// not be taken for the file's. Built as a 32-bit program, without the test
// framework (which this machine has in 64 bits only); exit code 0 when it
// holds.
#include <array>
#include <cstdio>
#include <span>

#include "platform/executable_length.h"

namespace {

static_assert(sizeof(std::size_t) == 4, "a 32-bit build only");

void put32(std::span<std::uint8_t> at, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

int main() {
  // The file's MZ header points 16 bytes in front of its start, at a PE
  // signature and a COFF header of no sections; the COFF header's size of
  // the optional header falls on the file's bytes 4 and 5, and the optional
  // header on its byte 8, with its SizeOfHeaders at 68.
  std::array<std::uint8_t, 16 + 256> memory{};
  const std::span<std::uint8_t> before(memory.data(), 16);
  const std::span<std::uint8_t> file(memory.data() + 16, memory.size() - 16);
  put32(before, selfshow::kPeSignature);
  file[0] = 'M';
  file[1] = 'Z';
  file[4] = 0xF0;
  put32(file.subspan(0x3C), 0xFFFFFFF0);
  put32(file.subspan(8 + 60), 0x1234);

  if (const auto length = selfshow::peLength(file)) {
    std::printf("FAIL: a PE header 16 bytes in front of the file read as a program of %llu bytes\n",
                static_cast<unsigned long long>(*length));
    return 1;
  }
  std::printf("ok\n");
  return 0;
}
