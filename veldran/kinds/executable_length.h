#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace selfshow::veldran {

// How long an executable is by its own header, from its first bytes; nothing
// if `file` is not of that form or too short to tell.

// A 64-bit little-endian ELF file (what the Linux build makes) ends with the
// further of its program and section header tables; GNU ld writes the
// section headers last.
[[nodiscard]] std::optional<std::uint64_t> elfLength(std::span<const std::uint8_t> file);

// An MZ file ends where its header's count of 512-byte pages says, the last
// page filled to the count at offset 2 (0: full).
[[nodiscard]] std::optional<std::uint64_t> mzLength(std::span<const std::uint8_t> file);

// A PE file (a Windows program: an MZ header whose dword at 3Ch points at the
// PE signature) ends with the furthest of its headers and its sections' data.
[[nodiscard]] std::optional<std::uint64_t> peLength(std::span<const std::uint8_t> file);

}  // namespace selfshow::veldran
