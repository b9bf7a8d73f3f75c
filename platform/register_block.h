#pragma once

#include <cstdint>

namespace selfshow {

// The ten 16-bit registers handed to a BIOS service and written back with its
// results. One block serves the whole run, so a field the caller does not set
// carries whatever the previous call left in it, as on the real machine.
struct RegisterBlock {
  std::uint16_t ax = 0;
  std::uint16_t bx = 0;
  std::uint16_t cx = 0;
  std::uint16_t dx = 0;
  std::uint16_t bp = 0;
  std::uint16_t si = 0;
  std::uint16_t di = 0;
  std::uint16_t ds = 0;
  std::uint16_t es = 0;
  std::uint16_t flags = 0;

  static constexpr std::uint16_t kZeroFlag = 0x0040;

  [[nodiscard]] constexpr std::uint8_t al() const { return static_cast<std::uint8_t>(ax & 0xFF); }
  [[nodiscard]] constexpr std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
  [[nodiscard]] constexpr std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
  constexpr void setAl(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0xFF00) | v); }
  constexpr void setAh(std::uint8_t v) { ax = static_cast<std::uint16_t>((ax & 0x00FF) | (v << 8)); }
  constexpr void setBh(std::uint8_t v) { bx = static_cast<std::uint16_t>((bx & 0x00FF) | (v << 8)); }
  [[nodiscard]] constexpr bool zeroFlag() const { return (flags & kZeroFlag) != 0; }
  constexpr void setZeroFlag(bool on) {
    flags = static_cast<std::uint16_t>(on ? (flags | kZeroFlag) : (flags & ~kZeroFlag));
  }
};

}  // namespace selfshow
