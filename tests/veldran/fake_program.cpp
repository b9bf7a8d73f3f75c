/*
 * Lays out program images in memory: filler bytes of 0x90, a header whose fields add up to the
 * requested size, and the mark that `kindNamed` gives for the kind. The windows branch calls
 * `fakeShowProgram` again for its dos stub and returns early, while dos and the ELF default share
 * the mark step at the end. `fakePicture` appends the block right after the last program byte, so
 * the length the header gives is also where the block starts.
 */
#include "tests/veldran/fake_program.h"

#include <string>

namespace selfshow::veldran::testing {

namespace {

void putLittleEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<std::uint8_t> fakeShowProgram(std::string_view kind, std::size_t size) {
  std::vector<std::uint8_t> bytes(size, 0x90);
  if (kind == "windows") {
    // A DOS stub of 512 bytes, then the PE headers and one section to the end.
    bytes = fakeShowProgram("dos", 512);
    // The stub's own MZ fields still say 512 bytes, one full page, after the vector grows.
    bytes.resize(size, 0x90);
    constexpr std::size_t kPeAt = 0x200;
    putLittleEndian(bytes, 0x3C, kPeAt, 4);
    std::fill(bytes.begin() + kPeAt, bytes.begin() + kPeAt + 24 + 240 + 40, std::uint8_t{0});
    const std::uint8_t signature[] = {'P', 'E', 0, 0};
    std::copy(std::begin(signature), std::end(signature), bytes.begin() + kPeAt);
    putLittleEndian(bytes, kPeAt + 6, 1, 2);           // one section
    putLittleEndian(bytes, kPeAt + 20, 240, 2);        // the optional header's size
    putLittleEndian(bytes, kPeAt + 24 + 60, 1024, 4);  // SizeOfHeaders
    const std::size_t section = kPeAt + 24 + 240;
    // Offset and size together must reach the file's end: for 4096 bytes, 1024 + 3072.
    putLittleEndian(bytes, section + 16, size - 1024, 4);  // its raw data: the rest of the file
    putLittleEndian(bytes, section + 20, 1024, 4);
    const std::string mark = kindNamed(kind).mark();
    std::copy(mark.begin(), mark.end(), bytes.begin() + 1100);
    return bytes;
  }
  if (kind == "dos") {
    bytes[0] = 'M';
    bytes[1] = 'Z';
    // Bytes in the last page, then pages rounded up: 1000 gives 488 and 2, while 4096 gives 0 and
    // 8, 0 meaning a full last page.
    putLittleEndian(bytes, 2, size % 512, 2);
    putLittleEndian(bytes, 4, (size + 511) / 512, 2);
  } else {
    const std::uint8_t ident[] = {0x7f, 'E', 'L', 'F', 2, 1, 1, 0};
    std::copy(std::begin(ident), std::end(ident), bytes.begin());
    std::fill(bytes.begin() + 8, bytes.begin() + 64, std::uint8_t{0});
    putLittleEndian(bytes, 0x28, size, 8);  // the section headers (none) at the very end
  }
  const std::string mark = kindNamed(kind).mark();
  std::copy(mark.begin(), mark.end(), bytes.begin() + 100);
  return bytes;
}

std::vector<std::uint8_t> fakePicture(std::string_view kind, const std::vector<std::uint8_t>& blockBytes) {
  std::vector<std::uint8_t> bytes = fakeShowProgram(kind);
  bytes.insert(bytes.end(), blockBytes.begin(), blockBytes.end());
  return bytes;
}

}  // namespace selfshow::veldran::testing
