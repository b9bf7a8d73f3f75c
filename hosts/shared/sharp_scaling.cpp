#include "hosts/shared/sharp_scaling.h"

#include <algorithm>

#include "platform/emulated/memory.h"

namespace selfshow {

namespace {

constexpr std::uint32_t kFullWeight = 256;

// The two colours mixed, `weight` of 256 of `b`, each channel apart and
// rounded (red and blue side by side in one word: neither spills over).
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t weight) {
  const std::uint32_t rest = kFullWeight - weight;
  const std::uint32_t redBlue = (((a & 0xFF00FFu) * rest + (b & 0xFF00FFu) * weight + 0x800080u) >> 8) & 0xFF00FFu;
  const std::uint32_t green = (((a & 0x00FF00u) * rest + (b & 0x00FF00u) * weight + 0x008000u) >> 8) & 0x00FF00u;
  return 0xFF000000u | redBlue | green;
}

}  // namespace

void SharpScaling::samplesOf(int pictureSize, int upscale, std::span<Sample> out) {
  const int outputSize = static_cast<int>(out.size());
  const int enlarged = pictureSize * upscale;
  for (int i = 0; i < outputSize; ++i) {
    // The filter samples the enlargement at the output pixel's centre,
    // (i + 1/2) × enlarged / outputSize − 1/2, between the enlarged pixels
    // on either side of it: in whole numbers, over 2 × outputSize. Left of
    // the first pixel's centre (an enlargement a renderer's limit kept
    // smaller than the output) the first pixel alone counts.
    const int at = std::max(0, (2 * i + 1) * enlarged - outputSize);
    const int over = 2 * outputSize;
    const int first = at / over;
    const int second = std::min(first + 1, enlarged - 1);
    const int weight = ((at % over) * 2 * static_cast<int>(kFullWeight) + over) / (2 * over);  // rounded
    Sample& s = out[static_cast<std::size_t>(i)];
    s.first = static_cast<std::uint16_t>(first / upscale);
    s.second = static_cast<std::uint16_t>(second / upscale);
    s.weight = s.first == s.second ? 0 : static_cast<std::uint16_t>(weight);
    if (s.weight == kFullWeight) s = Sample{s.second, s.second, 0};
  }
}

bool SharpScaling::fit(const ScreenGeometry& geometry) {
  const PixelRect& p = geometry.picture;
  const bool fits = p.width > 0 && p.height > 0 && p.width <= kMaxSide && p.height <= kMaxSide;
  width_ = fits ? p.width : 0;
  height_ = fits ? p.height : 0;
  samplesOf(kPictureWidth, geometry.upscaleX, std::span(columns_).first(static_cast<std::size_t>(width_)));
  samplesOf(kPictureHeight, geometry.upscaleY, std::span(rows_).first(static_cast<std::size_t>(height_)));
  startFrame();
  return fits;
}

std::span<const std::uint32_t> SharpScaling::scaledRow(std::span<const std::uint8_t> frame,
                                                       const std::array<std::uint32_t, Dac::kRegisters>& colors,
                                                       int pictureRow, std::size_t slot) {
  const auto out = std::span(scaled_[slot]).first(static_cast<std::size_t>(width_));
  if (cachedRows_[slot] == pictureRow) return out;
  cachedRows_[slot] = pictureRow;
  const auto pixels = frame.subspan(static_cast<std::size_t>(pictureRow) * kScreenWidth, kScreenWidth);
  for (std::size_t x = 0; x < out.size(); ++x) {
    const Sample& s = columns_[x];
    const std::uint32_t first = colors[pixels[s.first]];
    out[x] = s.weight == 0 ? first : mix(first, colors[pixels[s.second]], s.weight);
  }
  return out;
}

void SharpScaling::drawRows(std::span<const std::uint8_t> frame,
                            const std::array<std::uint32_t, Dac::kRegisters>& colors, int firstRow,
                            std::span<std::uint32_t> out) {
  const auto width = static_cast<std::size_t>(width_);
  if (width == 0) return;
  const std::size_t count = std::min(out.size() / width, static_cast<std::size_t>(height_ - firstRow));
  for (std::size_t y = 0; y < count; ++y) {
    const Sample& s = rows_[static_cast<std::size_t>(firstRow) + y];
    const auto row = out.subspan(y * width, width);
    // The slots follow the rows' parity, so that a row shared by two
    // neighbouring samples is made once.
    const auto first = scaledRow(frame, colors, s.first, s.first % 2);
    if (s.weight == 0) {
      std::copy(first.begin(), first.end(), row.begin());
      continue;
    }
    const auto second = scaledRow(frame, colors, s.second, s.second % 2);
    for (std::size_t x = 0; x < width; ++x) row[x] = mix(first[x], second[x], s.weight);
  }
}

}  // namespace selfshow
