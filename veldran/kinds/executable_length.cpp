/*
 * Works out an executable's length from header fields alone, so a file cut short still yields the
 * length its header claims, which may exceed the bytes given.
 */
#include "veldran/kinds/executable_length.h"

#include <algorithm>
#include <cstring>

namespace selfshow::veldran {

namespace {

// Goes from the highest byte down: 34 12 gives 0x1234. It checks no bounds, so callers test the
// size first.
template <typename Int>
Int littleEndian(std::span<const std::uint8_t> bytes, std::size_t at) {
  Int value = 0;
  for (std::size_t i = sizeof(Int); i-- > 0;) value = static_cast<Int>(value << 8 | bytes[at + i]);
  return value;
}

}  // namespace

std::optional<std::uint64_t> elfLength(std::span<const std::uint8_t> file) {
  constexpr std::size_t kHeaderBytes = 64;
  // The 64 bytes cover every field read below, the last ending at 0x3E. The literal is split
  // because E would otherwise join the hex escape.
  if (file.size() < kHeaderBytes ||
      std::memcmp(file.data(),
                  "\x7f"
                  "ELF",
                  4) != 0 ||
      file[4] != 2 || file[5] != 1) {
    return std::nullopt;
  }
  const auto tableEnd = [&](std::size_t offsetAt, std::size_t entrySizeAt, std::size_t countAt) {
    return littleEndian<std::uint64_t>(file, offsetAt) +
           std::uint64_t{littleEndian<std::uint16_t>(file, entrySizeAt)} * littleEndian<std::uint16_t>(file, countAt);
  };
  const std::uint64_t end = std::max(tableEnd(0x20, 0x36, 0x38), tableEnd(0x28, 0x3A, 0x3C));
  if (end < kHeaderBytes) return std::nullopt;
  return end;
}

std::optional<std::uint64_t> mzLength(std::span<const std::uint8_t> file) {
  if (file.size() < 28 || file[0] != 'M' || file[1] != 'Z') return std::nullopt;
  const std::uint16_t lastPageBytes = littleEndian<std::uint16_t>(file, 2);
  const std::uint16_t pages = littleEndian<std::uint16_t>(file, 4);
  if (pages == 0 || lastPageBytes >= 512) return std::nullopt;
  // With 3 pages and 100 bytes in the last: 1536 - 412 = 1124.
  return std::uint64_t{pages} * 512 - (lastPageBytes == 0 ? 0 : 512 - lastPageBytes);
}

}  // namespace selfshow::veldran
