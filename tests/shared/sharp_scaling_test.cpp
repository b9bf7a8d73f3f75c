#include "hosts/shared/sharp_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/emulated/memory.h"

namespace selfshow {
namespace {

std::array<std::uint32_t, Dac::kRegisters> someColors() {
  std::array<std::uint32_t, Dac::kRegisters> colors{};
  for (std::uint32_t i = 0; i < colors.size(); ++i) colors[i] = 0xFF000000u | (i * 0x9E3779B1u & 0xFFFFFFu);
  return colors;
}

// The renderer's way, spelt out: the picture enlarged by whole numbers
// (nearest), then sampled with the linear filter at each output pixel's centre.
std::uint32_t referencePixel(const std::vector<std::uint8_t>& frame, const std::array<std::uint32_t, 256>& colors,
                             const ScreenGeometry& g, int x, int y) {
  const int enlargedWidth = 320 * g.upscaleX;
  const int enlargedHeight = 200 * g.upscaleY;
  const double u = (x + 0.5) * enlargedWidth / g.picture.width - 0.5;
  const double v = (y + 0.5) * enlargedHeight / g.picture.height - 0.5;
  const auto enlarged = [&](int ex, int ey, int shift) {
    ex = std::clamp(ex, 0, enlargedWidth - 1);
    ey = std::clamp(ey, 0, enlargedHeight - 1);
    const std::uint8_t index = frame[static_cast<std::size_t>(ey / g.upscaleY * 320 + ex / g.upscaleX)];
    return static_cast<double>(colors[index] >> shift & 0xFF);
  };
  const int x0 = static_cast<int>(std::floor(u));
  const int y0 = static_cast<int>(std::floor(v));
  const double fx = u - x0;
  const double fy = v - y0;
  std::uint32_t pixel = 0xFF000000u;
  for (const int shift : {0, 8, 16}) {
    const double top = enlarged(x0, y0, shift) * (1 - fx) + enlarged(x0 + 1, y0, shift) * fx;
    const double bottom = enlarged(x0, y0 + 1, shift) * (1 - fx) + enlarged(x0 + 1, y0 + 1, shift) * fx;
    pixel |= static_cast<std::uint32_t>(std::lround(top * (1 - fy) + bottom * fy)) << shift;
  }
  return pixel;
}

int largestChannelDifference(std::uint32_t a, std::uint32_t b) {
  int most = 0;
  for (const int shift : {0, 8, 16}) {
    most = std::max(most, std::abs(static_cast<int>(a >> shift & 0xFF) - static_cast<int>(b >> shift & 0xFF)));
  }
  return most;
}

// Outputs whose sides the enlargement matches exactly, and ones it is filtered down to.
TEST(SharpScaling, DrawsWhatTheRendererWouldDrawFromTheEnlargement) {
  std::vector<std::uint8_t> frame(kScreenPixels);
  for (std::size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<std::uint8_t>(i * 7 + i / 320 * 13);
  const auto colors = someColors();
  // One scaling fitted again for each: nothing of a larger fit stays behind.
  SharpScaling scaling;
  for (const auto& [width, height] : {std::pair{1280, 960}, {1280, 720}, {1366, 768}, {1000, 750}, {320, 240}}) {
    const ScreenGeometry g = fitPicture(width, height, 0);
    ASSERT_TRUE(scaling.fit(g));
    ASSERT_EQ(scaling.width(), g.picture.width);
    ASSERT_EQ(scaling.height(), g.picture.height);
    std::vector<std::uint32_t> rows(static_cast<std::size_t>(g.picture.width) * 8);
    scaling.startFrame();
    int worst = 0;
    for (int first = 0; first < g.picture.height; first += 8) {
      scaling.drawRows(frame, colors, first, rows);
      for (int y = first; y < std::min(first + 8, g.picture.height); ++y) {
        for (int x = 0; x < g.picture.width; ++x) {
          const std::uint32_t got = rows[static_cast<std::size_t>((y - first) * g.picture.width + x)];
          worst = std::max(worst, largestChannelDifference(got, referencePixel(frame, colors, g, x, y)));
        }
      }
    }
    EXPECT_LE(worst, 1) << width << "x" << height;
  }
}

// Crisp: along a side that the enlargement matches, no pixel is mixed;
// along one it is filtered down to, at most one output pixel where two
// picture pixels meet, and every picture pixel shows.
TEST(SharpScaling, MixesAtMostOneOutputPixelWherePicturePixelsMeet) {
  for (const auto& [upscale, output] : {std::pair{4, 1280}, {3, 960}, {5, 960}, {4, 750}}) {
    std::vector<SharpScaling::Sample> samples(static_cast<std::size_t>(output));
    SharpScaling::samplesOf(320, upscale, samples);
    int mixed = 0;
    int previous = 0;
    for (const auto& s : samples) {
      EXPECT_GE(s.first, previous);
      EXPECT_LE(s.first - previous, 1) << "a picture pixel skipped at " << upscale << "x to " << output;
      previous = s.first;
      if (s.weight != 0) {
        ++mixed;
        EXPECT_EQ(s.second, s.first + 1);
      }
    }
    EXPECT_EQ(previous, 319);
    if (320 * upscale == output) {
      EXPECT_EQ(mixed, 0) << upscale << "x to " << output;
    }
    EXPECT_LE(mixed, 319) << upscale << "x to " << output;
  }
}

// Its tables are of fixed size: a rectangle longer than they are is refused,
// and nothing is drawn, where a fit that went ahead would write past them.
TEST(SharpScaling, RefusesARectangleLongerThanItsTables) {
  const std::vector<std::uint8_t> frame(kScreenPixels, 1);
  const auto colors = someColors();
  SharpScaling scaling;
  ASSERT_TRUE(scaling.fit(fitPicture(640, 480, 0)));
  constexpr int kTooLong = SharpScaling::kMaxSide + 1;
  for (const auto& [width, height] : {std::pair{kTooLong, 4}, {4, kTooLong}, {kTooLong, kTooLong}}) {
    const ScreenGeometry g{PixelRect{0, 0, width, height}, 52, 82};
    EXPECT_FALSE(scaling.fit(g)) << width << "x" << height;
    EXPECT_EQ(scaling.width(), 0);
    EXPECT_EQ(scaling.height(), 0);
    std::vector<std::uint32_t> rows(16, 0);
    scaling.startFrame();
    scaling.drawRows(frame, colors, 0, rows);
    EXPECT_EQ(rows, std::vector<std::uint32_t>(16, 0));
  }
  const ScreenGeometry longest{PixelRect{0, 0, SharpScaling::kMaxSide, 2}, 52, 1};
  EXPECT_TRUE(scaling.fit(longest));
  EXPECT_EQ(scaling.width(), SharpScaling::kMaxSide);
}

}  // namespace
}  // namespace selfshow
