#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

namespace selfshow {

// How long an executable is by its own header, from its first bytes; nothing
// if `file` is not of that form or too short to tell. veldran knows a show
// program by it, and a running program its own length (which a picture's
// leading part must reach), from the headers it finds in its memory.

namespace executable_bytes {
template <typename Int>
[[nodiscard]] constexpr Int littleEndian(std::span<const std::uint8_t> bytes, std::size_t at) {
  Int value = 0;
  for (std::size_t i = sizeof(Int); i-- > 0;) value = static_cast<Int>(value << 8 | bytes[at + i]);
  return value;
}
}  // namespace executable_bytes

// A 64-bit little-endian ELF file (what the Linux build makes) ends with the
// further of its program and section header tables; GNU ld writes the
// section headers last.
[[nodiscard]] inline std::optional<std::uint64_t> elfLength(std::span<const std::uint8_t> file) {
  using executable_bytes::littleEndian;
  constexpr std::size_t kHeaderBytes = 64;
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

// An MZ file ends where its header's count of 512-byte pages says, the last
// page filled to the count at offset 2 (0: full).
[[nodiscard]] inline std::optional<std::uint64_t> mzLength(std::span<const std::uint8_t> file) {
  using executable_bytes::littleEndian;
  if (file.size() < 28 || file[0] != 'M' || file[1] != 'Z') return std::nullopt;
  const std::uint16_t lastPageBytes = littleEndian<std::uint16_t>(file, 2);
  const std::uint16_t pages = littleEndian<std::uint16_t>(file, 4);
  if (pages == 0 || lastPageBytes >= 512) return std::nullopt;
  return std::uint64_t{pages} * 512 - (lastPageBytes == 0 ? 0 : 512 - lastPageBytes);
}

// The PE signature, "PE\0\0", as a little-endian dword: compared as one, it
// needs no library call (the DOS program has none).
inline constexpr std::uint32_t kPeSignature = 0x00004550;

// A PE file (a Windows program: an MZ header whose dword at 3Ch points at the
// PE signature) ends with the furthest of its headers and its sections' data.
[[nodiscard]] inline std::optional<std::uint64_t> peLength(std::span<const std::uint8_t> file) {
  using executable_bytes::littleEndian;
  constexpr std::size_t kMzHeaderBytes = 64;
  constexpr std::size_t kCoffHeaderBytes = 20;
  constexpr std::size_t kSectionHeaderBytes = 40;
  constexpr std::size_t kSizeOfHeadersAt = 60;  // in the optional header
  if (file.size() < kMzHeaderBytes || file[0] != 'M' || file[1] != 'Z') return std::nullopt;
  // Held to the file before anything is added to it: where size_t has 32
  // bits (the DOS program, WebAssembly), an offset near its top would wrap
  // around to the bytes in front of the file.
  const std::size_t peAt = littleEndian<std::uint32_t>(file, 0x3C);
  if (peAt == 0 || peAt > file.size() - 4 - kCoffHeaderBytes ||
      littleEndian<std::uint32_t>(file, peAt) != kPeSignature) {
    return std::nullopt;
  }
  const std::size_t coffAt = peAt + 4;
  const std::size_t sections = littleEndian<std::uint16_t>(file, coffAt + 2);
  const std::size_t optionalAt = coffAt + kCoffHeaderBytes;
  const std::size_t optionalBytes = littleEndian<std::uint16_t>(file, coffAt + 16);
  const std::size_t tableAt = optionalAt + optionalBytes;
  if (optionalBytes < kSizeOfHeadersAt + 4 || tableAt + sections * kSectionHeaderBytes > file.size()) {
    return std::nullopt;
  }
  std::uint64_t end = littleEndian<std::uint32_t>(file, optionalAt + kSizeOfHeadersAt);
  for (std::size_t s = 0; s < sections; ++s) {
    const std::size_t at = tableAt + s * kSectionHeaderBytes;
    const std::uint64_t raw = littleEndian<std::uint32_t>(file, at + 20);
    if (raw != 0) end = std::max(end, raw + littleEndian<std::uint32_t>(file, at + 16));
  }
  return end;
}

}  // namespace selfshow
