/*
 * Shrinks an image while it is being decoded, by summing its pixels in blocks. The constructor
 * fixes the block size; put() adds pixels to the sums in `pending_` and counts them, and once a
 * row of blocks is complete finishBlockRow() writes it to `image_` and drops its sums. take()
 * finishes the rows still open and must come last, as it moves the image out. At a factor of 1
 * put() writes straight to `image_` and `pending_` stays empty.
 */
#include "veldran/decode/image_rows.h"

#include <algorithm>
#include <utility>

#include "veldran/fit/srgb.h"
#include "veldran/fit/vga_geometry.h"

namespace selfshow::veldran {

int shrinkFactor(std::uint64_t width, std::uint64_t height) {
  const std::uint64_t longer = std::max(width, height), shorter = std::min(width, height);
  // The longer side is measured against 640 and the shorter against 480: 4000 × 3000 gives min(6,
  // 6) = 6. A small image divides to 0, which is raised to 1.
  constexpr std::uint64_t kLonger = 2 * kVgaWidth, kShorter = 2 * kSquarePixelHeight;
  return static_cast<int>(std::max<std::uint64_t>(1, std::min(longer / kLonger, shorter / kShorter)));
}

namespace {

// Rounds up, so that a partial block at the edge still gets a pixel: 4000 columns by 6 make 667
// blocks, the last 4 columns wide.
int blocks(int pixels, int factor) { return (pixels + factor - 1) / factor; }

}  // namespace

ImageRows::ImageRows(int width, int height)
    : width_(width),
      height_(height),
      factor_(shrinkFactor(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height))) {
  image_.width = blocks(width, factor_);
  image_.height = blocks(height, factor_);
  image_.pixels.assign(static_cast<std::size_t>(image_.width) * static_cast<std::size_t>(image_.height),
                       Rgba8{0, 0, 0, 0});
  if (factor_ > 1) pending_.resize(static_cast<std::size_t>(image_.height));
}

void ImageRows::put(int y, std::span<const Rgba8> pixels, int first, int step) {
  const auto outWidth = static_cast<std::size_t>(image_.width);
  if (factor_ == 1) {
    Rgba8* row = image_.pixels.data() + static_cast<std::size_t>(y) * outWidth;
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      row[static_cast<std::size_t>(first) + i * static_cast<std::size_t>(step)] = pixels[i];
    }
    return;
  }
  const auto blockRow = static_cast<std::size_t>(y / factor_);
  Pending& pending = pending_[blockRow];
  if (pending.sums.empty()) pending.sums.assign(outWidth * 4, 0.0f);
  const std::array<float, 256>& linear = srgbToLinearTable();
  // Whole blocks' worth of pixels at a time, so the block is found once for each.
  const auto blockOf = [this](int x) { return static_cast<std::size_t>(x / factor_); };
  std::size_t i = 0;
  for (int x = first; i < pixels.size();) {
    float* sum = pending.sums.data() + blockOf(x) * 4;
    const int blockEnd = (x / factor_ + 1) * factor_;
    float r = 0, g = 0, b = 0, a = 0;
    for (; i < pixels.size() && x < blockEnd; ++i, x += step) {
      const Rgba8 p = pixels[i];
      if (p.a == 255) {
        r += linear[p.r];
        g += linear[p.g];
        b += linear[p.b];
        a += 1.0f;
      } else if (p.a != 0) {
        const float coverage = static_cast<float>(p.a) / 255.0f;
        r += linear[p.r] * coverage;
        g += linear[p.g] * coverage;
        b += linear[p.b] * coverage;
        a += coverage;
      }
    }
    sum[0] += r;
    sum[1] += g;
    sum[2] += b;
    sum[3] += a;
  }
  // Pixels are counted, not rows, because an interlaced row comes in several parts. A pixel put
  // twice would complete the block row too early, and what came later would overwrite it.
  pending.pixels += pixels.size();
  const int rowsInBlock = std::min(factor_, height_ - static_cast<int>(blockRow) * factor_);
  if (pending.pixels == static_cast<std::size_t>(rowsInBlock) * static_cast<std::size_t>(width_)) {
    finishBlockRow(blockRow);
  }
}

void ImageRows::finishBlockRow(std::size_t blockRow) {
  Pending& pending = pending_[blockRow];
  const int rowsInBlock = std::min(factor_, height_ - static_cast<int>(blockRow) * factor_);
  Rgba8* out = image_.pixels.data() + blockRow * static_cast<std::size_t>(image_.width);
  for (int bx = 0; bx < image_.width; ++bx) {
    const float* sum = pending.sums.data() + static_cast<std::size_t>(bx) * 4;
    const int columns = std::min(factor_, width_ - bx * factor_);
    // Alpha is averaged over the whole block, but colour is divided by the summed alpha, so
    // transparent pixels do not darken it. One opaque white pixel among three transparent ones
    // gives white with alpha 0.25 × 255 + 0.5, cut to 64.
    const float alpha = sum[3] / static_cast<float>(columns * rowsInBlock);
    if (sum[3] <= 0.0f) continue;  // stays transparent
    out[bx] = Rgba8{linearToSrgb(sum[0] / sum[3]), linearToSrgb(sum[1] / sum[3]), linearToSrgb(sum[2] / sum[3]),
                    static_cast<std::uint8_t>(std::min(255.0f, alpha * 255.0f + 0.5f))};
  }
  // The empty `sums` also tells take() that this row is done.
  pending = Pending{};  // its memory goes back
}

RgbaImage ImageRows::take() && {
  // A block row left short (rows a decoder never put) is finished as it is.
  for (std::size_t blockRow = 0; blockRow < pending_.size(); ++blockRow) {
    if (!pending_[blockRow].sums.empty()) finishBlockRow(blockRow);
  }
  return std::move(image_);
}

}  // namespace selfshow::veldran
