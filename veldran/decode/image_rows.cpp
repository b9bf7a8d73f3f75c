/*
 * Gathers the pixel rows a decoder hands over into a picture that is already shrunk and turned.
 * The constructor fixes the factor, block grid and orientation, and refuses an image needing too
 * much memory before allocating its pixels. Each put() then writes pixels straight to their place
 * or, when shrinking, adds them to the sums of their block row, which is turned into finished
 * pixels once its last pixel is in. take() finishes rows left short and moves the picture out, so
 * it comes last.
 */
#include "veldran/decode/image_rows.h"

#include <algorithm>
#include <string>
#include <utility>

#include "veldran/fit/srgb.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

// The tighter side decides: against 640 for the longer and 480 for the shorter, 6000×1000 gives
// min(9, 2) = 2. The outer max keeps a small image at 1, since a factor of 0 would be divided by
// later.
int shrinkFactor(std::uint64_t width, std::uint64_t height) {
  const std::uint64_t longer = std::max(width, height), shorter = std::min(width, height);
  constexpr std::uint64_t kLonger = 2 * kVgaWidth, kShorter = 2 * kSquarePixelHeight;
  return static_cast<int>(std::max<std::uint64_t>(1, std::min(longer / kLonger, shorter / kShorter)));
}

namespace {

// Rounds up so that a partial block at the edge counts: 10 pixels at factor 4 make 3 blocks, the
// last 2 wide.
int blocks(int pixels, int factor) { return (pixels + factor - 1) / factor; }

}  // namespace

// Rounds as blocks() does, so the figure matches what the constructor allocates; turning the image
// does not change it.
std::uint64_t ImageRows::imageBytes(std::uint64_t width, std::uint64_t height) {
  const auto factor = static_cast<std::uint64_t>(shrinkFactor(width, height));
  return (width + factor - 1) / factor * ((height + factor - 1) / factor) * sizeof(Rgba8);
}

ImageRows::ImageRows(int width, int height, RowOrder order, int orientation)
    : width_(width),
      height_(height),
      factor_(shrinkFactor(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height))),
      orientation_(orientation >= 2 && orientation <= 8 ? orientation : 1),
      blocksWide_(blocks(width, factor_)),
      blocksHigh_(blocks(height, factor_)) {
  // Rows in bands leave a block row or two waiting; interlaced passes, all.
  const auto blockCount = static_cast<std::uint64_t>(blocksWide_) * static_cast<std::uint64_t>(blocksHigh_);
  const std::uint64_t waitingRows = factor_ == 1                    ? 0
                                    : order == RowOrder::interlaced ? static_cast<std::uint64_t>(blocksHigh_)
                                                                    : 2;
  const std::uint64_t bytes =
      blockCount * sizeof(Rgba8) + waitingRows * static_cast<std::uint64_t>(blocksWide_) * 4 * sizeof(float);
  if (bytes > kMostDecodingBytes) {
    failBadInput(
        "the image of " + std::to_string(width) + "×" + std::to_string(height) + " pixels" +
        (order == RowOrder::interlaced ? ", interlaced," : "") + " needs " + std::to_string(bytes >> 20) +
        " MiB to decode, more than veldran takes (" + std::to_string(kMostDecodingBytes >> 20) + " MiB); " +
        (order == RowOrder::interlaced ? "save it without interlacing or scale it down first" : "scale it down first"));
  }
  // Orientations 5 to 8 swap the axes. placeOf() uses image_.width as its row stride, so it must
  // be the turned width.
  const bool sideways = orientation_ >= 5;
  image_.width = sideways ? blocksHigh_ : blocksWide_;
  image_.height = sideways ? blocksWide_ : blocksHigh_;
  image_.pixels.assign(static_cast<std::size_t>(blockCount), Rgba8{0, 0, 0, 0});
  // At factor 1 this stays empty, and take() then has nothing to finish.
  if (factor_ > 1) pending_.resize(static_cast<std::size_t>(blocksHigh_));
}

// With 3×2 blocks and orientation 6 the picture is 2 wide, and stored block (0, 0) lands at (1,
// 0), the top right.
std::size_t ImageRows::placeOf(int x, int y) const {
  const int w = blocksWide_, h = blocksHigh_;
  const auto at = [this](int shownX, int shownY) {
    return static_cast<std::size_t>(shownY) * static_cast<std::size_t>(image_.width) + static_cast<std::size_t>(shownX);
  };
  switch (orientation_) {
    case 2:  // mirrored left to right
      return at(w - 1 - x, y);
    case 3:  // a half turn
      return at(w - 1 - x, h - 1 - y);
    case 4:  // mirrored top to bottom
      return at(x, h - 1 - y);
    case 5:  // mirrored across the diagonal from the top left
      return at(y, x);
    case 6:  // a quarter turn clockwise
      return at(h - 1 - y, x);
    case 7:  // mirrored across the other diagonal
      return at(h - 1 - y, w - 1 - x);
    case 8:  // a quarter turn anticlockwise
      return at(y, w - 1 - x);
    default:
      return at(x, y);
  }
}

void ImageRows::put(int y, std::span<const Rgba8> pixels, int first, int step) {
  const auto outWidth = static_cast<std::size_t>(blocksWide_);
  if (factor_ == 1) {
    if (orientation_ == 1) {
      Rgba8* row = image_.pixels.data() + static_cast<std::size_t>(y) * outWidth;
      for (std::size_t i = 0; i < pixels.size(); ++i) {
        row[static_cast<std::size_t>(first) + i * static_cast<std::size_t>(step)] = pixels[i];
      }
      return;
    }
    for (std::size_t i = 0; i < pixels.size(); ++i) {
      image_.pixels[placeOf(first + static_cast<int>(i) * step, y)] = pixels[i];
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
    // First column of the next block: at factor 4, x = 5 gives 8. A step wider than a block just
    // takes one pixel per round.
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
        // Weighting colour by coverage keeps the hidden colour of transparent pixels from tinting
        // the average.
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
  // Transparent pixels count too, and a pixel put twice would complete the row early.
  pending.pixels += pixels.size();
  // The bottom block row may be shorter: height 10 at factor 4 leaves 2 rows for block row 2.
  const int rowsInBlock = std::min(factor_, height_ - static_cast<int>(blockRow) * factor_);
  if (pending.pixels == static_cast<std::size_t>(rowsInBlock) * static_cast<std::size_t>(width_)) {
    finishBlockRow(blockRow);
  }
}

void ImageRows::finishBlockRow(std::size_t blockRow) {
  Pending& pending = pending_[blockRow];
  const int rowsInBlock = std::min(factor_, height_ - static_cast<int>(blockRow) * factor_);
  for (int bx = 0; bx < blocksWide_; ++bx) {
    const float* sum = pending.sums.data() + static_cast<std::size_t>(bx) * 4;
    const int columns = std::min(factor_, width_ - bx * factor_);
    // Alpha averages over the block's area, colour over its coverage: two opaque red pixels of
    // four give alpha 128 and still full red.
    const float alpha = sum[3] / static_cast<float>(columns * rowsInBlock);
    if (sum[3] <= 0.0f) continue;  // stays transparent
    image_.pixels[placeOf(bx, static_cast<int>(blockRow))] =
        Rgba8{linearToSrgb(sum[0] / sum[3]), linearToSrgb(sum[1] / sum[3]), linearToSrgb(sum[2] / sum[3]),
              static_cast<std::uint8_t>(std::min(255.0f, alpha * 255.0f + 0.5f))};
  }
  // Empty sums also mark the row as finished, so take() passes over it.
  pending = Pending{};  // its memory goes back
}

RgbaImage ImageRows::take() && {
  // A block row left short (rows a decoder never put) is finished as it is.
  for (std::size_t blockRow = 0; blockRow < pending_.size(); ++blockRow) {
    // Pixels never put still count in the block's area, so they lower its alpha.
    if (!pending_[blockRow].sums.empty()) finishBlockRow(blockRow);
  }
  return std::move(image_);
}

}  // namespace selfshow::veldran
