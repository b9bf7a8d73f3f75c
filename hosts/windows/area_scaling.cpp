#include "hosts/windows/area_scaling.h"

#include <algorithm>

#include "platform/far_pointer.h"

namespace selfshow {

namespace {

// `weight` parts of `b` in `span` parts, the rest `a`, channel by channel,
// rounded.
std::uint32_t blend(std::uint32_t a, std::uint32_t b, std::uint32_t weight, std::uint32_t span) {
  if (weight == 0 || a == b) return a;
  std::uint32_t mixed = 0xFF000000u;
  for (const int shift : {0, 8, 16}) {
    const std::uint32_t ca = a >> shift & 0xFF;
    const std::uint32_t cb = b >> shift & 0xFF;
    mixed |= ((ca * (span - weight) + cb * weight + span / 2) / span) << shift;
  }
  return mixed;
}

}  // namespace

// Output pixel i covers [i × source, (i + 1) × source) in units where a
// source pixel is `output` long; at least one output pixel a source pixel,
// so it reaches into one further source pixel at most.
std::unique_ptr<AreaScaling::Cover[]> AreaScaling::covers(int sourceCount, int outputCount) {
  auto result = std::make_unique<Cover[]>(static_cast<std::size_t>(outputCount));
  const auto source = static_cast<std::uint32_t>(sourceCount);
  const auto output = static_cast<std::uint32_t>(outputCount);
  for (std::uint32_t i = 0; i < output; ++i) {
    const std::uint32_t start = i * source;
    const std::uint32_t end = start + source;
    const std::uint32_t first = start / output;
    const std::uint32_t boundary = (first + 1) * output;
    result[i] = Cover{static_cast<std::uint16_t>(first),
                      static_cast<std::uint16_t>(end > boundary && first + 1 < source ? std::min(end - boundary, source) : 0)};
  }
  return result;
}

AreaScaling::AreaScaling(int width, int height)
    : width_(width),
      height_(height),
      columns_(covers(static_cast<int>(kScreenWidth), width)),
      rows_(covers(static_cast<int>(kScreenHeight), height)),
      wideRows_(std::make_unique<std::uint32_t[]>(kScreenHeight * static_cast<std::size_t>(width))) {}

void AreaScaling::scale(std::span<const std::uint8_t> frame, const std::array<std::uint32_t, Dac::kRegisters>& colors,
                        std::span<std::uint32_t> out) {
  const auto width = static_cast<std::size_t>(width_);
  for (std::size_t y = 0; y < kScreenHeight; ++y) {
    const auto source = frame.subspan(y * kScreenWidth, kScreenWidth);
    std::uint32_t* wide = &wideRows_[y * width];
    for (std::size_t x = 0; x < width; ++x) {
      const Cover c = columns_[x];
      wide[x] = blend(colors[source[c.first]], colors[source[c.first + (c.weight != 0 ? 1U : 0U)]], c.weight,
                      kScreenWidth);
    }
  }
  for (std::size_t y = 0; y < static_cast<std::size_t>(height_); ++y) {
    const Cover c = rows_[y];
    const std::uint32_t* a = &wideRows_[c.first * width];
    const std::uint32_t* b = c.weight != 0 ? a + width : a;
    std::uint32_t* row = &out[y * width];
    for (std::size_t x = 0; x < width; ++x) row[x] = blend(a[x], b[x], c.weight, kScreenHeight);
  }
}

}  // namespace selfshow
