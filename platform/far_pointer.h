#pragma once

#include <cstddef>
#include <cstdint>

namespace selfshow {

// A real-mode address: linear = segment × 16 + offset, wrapping at 1 MiB as
// on a machine with the A20 line off.
struct FarPointer {
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;

  [[nodiscard]] constexpr std::uint32_t linear() const { return ((std::uint32_t{segment} << 4) + offset) & 0xFFFFF; }
};

// A run of bytes reached by its far address, for memory outside the
// program's own segment (the frame buffer), where no near pointer reaches.
struct FarBytes {
  FarPointer start;
  std::uint32_t count = 0;

  [[nodiscard]] constexpr FarBytes first(std::uint32_t n) const { return FarBytes{start, n < count ? n : count}; }
};

inline constexpr std::uint16_t kFrameBufferSegment = 0xA000;
inline constexpr std::size_t kFrameBufferBytes = 0x10000;  // one 64 KiB segment
inline constexpr std::size_t kScreenWidth = 320;
inline constexpr std::size_t kScreenHeight = 200;
inline constexpr std::size_t kScreenPixels = kScreenWidth * kScreenHeight;

}  // namespace selfshow
