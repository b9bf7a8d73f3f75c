#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace selfshow::veldran {

struct Rgb8 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

// An 8-bit palette PNG of `width`×`height` pixels (indices, rows from the
// top) with `palette` as its PLTE. Every index must be within the palette.
[[nodiscard]] std::vector<std::uint8_t> encodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                                         std::span<const Rgb8> palette);

}  // namespace selfshow::veldran
