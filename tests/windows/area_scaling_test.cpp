#include "hosts/windows/area_scaling.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/far_pointer.h"

namespace selfshow {
namespace {

constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;

// Columns of colour 1 and 2 alternating every `band` pixels.
std::vector<std::uint8_t> stripes(std::size_t band, bool acrossRows) {
  std::vector<std::uint8_t> frame(kScreenPixels);
  for (std::size_t y = 0; y < kScreenHeight; ++y) {
    for (std::size_t x = 0; x < kScreenWidth; ++x) frame[y * kScreenWidth + x] = ((acrossRows ? y : x) / band) % 2 ? 2 : 1;
  }
  return frame;
}

std::vector<std::uint32_t> scaled(const std::vector<std::uint8_t>& frame, int width, int height) {
  std::array<std::uint32_t, Dac::kRegisters> colors{};
  colors[1] = kRed;
  colors[2] = kBlue;
  AreaScaling scaling(width, height);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  scaling.scale(frame, colors, out);
  return out;
}

// Along one line of the output: each picture pixel's run of its own colour
// and the blends between runs.
struct Runs {
  std::vector<int> lengths;  // of pure red or blue
  int blends = 0;
  int longestBlend = 0;
};
Runs runsOf(const std::vector<std::uint32_t>& line) {
  Runs runs;
  int blend = 0;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == kRed || line[i] == kBlue) {
      if (i == 0 || line[i] != line[i - 1]) runs.lengths.push_back(0);
      ++runs.lengths.back();
      blend = 0;
    } else {
      ++runs.blends;
      runs.longestBlend = std::max(runs.longestBlend, ++blend);
    }
  }
  return runs;
}

TEST(AreaScaling, EachPixelKeepsItsColourWithAtMostOneBlendedPixelAtItsEdge) {
  struct Case {
    int width;
    int height;
  };
  // Screens where a picture pixel spans two screen pixels or more, as every
  // monitor's does (below that, a pixel may be all edge).
  for (const Case c : {Case{640, 480}, Case{960, 720}, Case{1024, 768}, Case{1440, 1080}, Case{2560, 1920}}) {
    // Single-pixel stripes: the hardest case, every pixel an edge.
    const auto across = scaled(stripes(1, false), c.width, c.height);
    const auto down = scaled(stripes(1, true), c.width, c.height);
    std::vector<std::uint32_t> row(across.begin(), across.begin() + c.width);
    std::vector<std::uint32_t> column;
    for (int y = 0; y < c.height; ++y) column.push_back(down[static_cast<std::size_t>(y * c.width)]);
    for (const auto& [line, pixels, name] :
         {std::tuple{row, static_cast<int>(kScreenWidth), "across"}, std::tuple{column, 200, "down"}}) {
      const Runs runs = runsOf(line);
      EXPECT_LE(runs.longestBlend, 1) << c.width << "x" << c.height << " " << name;
      EXPECT_EQ(static_cast<int>(runs.lengths.size()), pixels) << c.width << "x" << c.height << " " << name;
      const auto [shortest, longest] = std::minmax_element(runs.lengths.begin(), runs.lengths.end());
      EXPECT_LE(*longest - *shortest, 1) << c.width << "x" << c.height << " " << name << ": uneven pixels";
    }
  }
}

TEST(AreaScaling, AWholeFactorIsAPlainEnlargement) {
  const auto out = scaled(stripes(1, false), 960, 600);
  const std::set<std::uint32_t> colours(out.begin(), out.end());
  EXPECT_EQ(colours, (std::set<std::uint32_t>{kRed, kBlue}));
  EXPECT_EQ(out[0], kRed);
  EXPECT_EQ(out[2], kRed);
  EXPECT_EQ(out[3], kBlue);
}

TEST(AreaScaling, ABlendIsTheAverageOfTheAreasUnderIt) {
  // 320 → 480 across: pixel 1 of the output lies half on each of the first two.
  const auto out = scaled(stripes(1, false), 480, 200);
  EXPECT_EQ(out[0], kRed);
  EXPECT_EQ(out[1], 0xFF800080u);  // half red, half blue, rounded
  EXPECT_EQ(out[2], kBlue);
}

}  // namespace
}  // namespace selfshow
