#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/far_pointer.h"

namespace selfshow {

// The PC's first megabyte. The show's own buffers live here too, so a BIOS
// call that is handed ES:DX really reads the buffer at that address.
class Memory {
 public:
  static constexpr std::size_t kSize = 0x100000;

  [[nodiscard]] std::uint8_t read(std::uint32_t linear) const { return bytes_[linear & 0xFFFFF]; }
  void write(std::uint32_t linear, std::uint8_t value) { bytes_[linear & 0xFFFFF] = value; }

  // A run of bytes that does not cross the 1 MiB wrap.
  [[nodiscard]] std::span<std::uint8_t> span(FarPointer at, std::size_t count) {
    return std::span(bytes_).subspan(at.linear(), count);
  }
  [[nodiscard]] std::span<const std::uint8_t> span(FarPointer at, std::size_t count) const {
    return std::span(bytes_).subspan(at.linear(), count);
  }

  [[nodiscard]] std::span<std::uint8_t, kFrameBufferBytes> frameBuffer() {
    return span(FarPointer{kFrameBufferSegment, 0}, kFrameBufferBytes).first<kFrameBufferBytes>();
  }
  [[nodiscard]] std::span<const std::uint8_t, kFrameBufferBytes> frameBuffer() const {
    return span(FarPointer{kFrameBufferSegment, 0}, kFrameBufferBytes).first<kFrameBufferBytes>();
  }

  // Whether a run of bytes lies (partly) in the frame buffer's segment.
  [[nodiscard]] bool touchesFrameBuffer(std::span<const std::uint8_t> run) const {
    const auto fb = frameBuffer();
    return !run.empty() && run.data() < fb.data() + fb.size() && fb.data() < run.data() + run.size();
  }

 private:
  std::array<std::uint8_t, kSize> bytes_{};
};

}  // namespace selfshow
