#include "hosts/shared/screen_geometry.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace selfshow {
namespace {

struct FitCase {
  int outputWidth;
  int outputHeight;
  int maxTextureSide;
  ScreenGeometry expected;
};

TEST(ScreenGeometry, FitsTheLargestCentred4By3PictureAndEnlargesItByWholeNumbers) {
  const FitCase cases[] = {
      {1280, 1024, 0, {{0, 32, 1280, 960}, 4, 5}},    // taller than 4:3: bands above and below
      {1920, 1080, 0, {{240, 0, 1440, 1080}, 5, 6}},  // wider: bands left and right
      {1024, 600, 0, {{112, 0, 800, 600}, 3, 3}},
      {1366, 768, 0, {{171, 0, 1024, 768}, 4, 4}},  // an odd border is split as evenly as it goes
      {640, 480, 0, {{0, 0, 640, 480}, 2, 3}},      // exactly 4:3
      {320, 200, 0, {{26, 0, 267, 200}, 1, 1}},     // smaller than the picture: filtered down only
      {3840, 2160, 4096, {{480, 0, 2880, 2160}, 9, 11}},
      {3840, 2160, 2048, {{480, 0, 2880, 2160}, 6, 10}},  // the renderer's largest texture caps it
      {0, 0, 0, {}},                                      // a minimised window shows nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.outputWidth << "x" << c.outputHeight << " max " << c.maxTextureSide);
    EXPECT_EQ(fitPicture(c.outputWidth, c.outputHeight, c.maxTextureSide), c.expected);
  }
}

// Over many output sizes: 4:3 to within a pixel, touching two opposite edges,
// centred, and the enlargement the smallest whole one that reaches the size.
TEST(ScreenGeometry, HoldsItsRulesForEveryOutputSize) {
  for (int width = 100; width <= 4000; width += 37) {
    for (int height = 100; height <= 3000; height += 41) {
      const ScreenGeometry g = fitPicture(width, height, 0);
      const PixelRect& p = g.picture;
      ASSERT_LE(std::abs(p.width * 3 - p.height * 4), 4) << width << "x" << height;
      ASSERT_TRUE(p.width == width || p.height == height) << width << "x" << height;
      ASSERT_LE(std::abs((width - p.width - p.x) - p.x), 1);
      ASSERT_LE(std::abs((height - p.height - p.y) - p.y), 1);
      ASSERT_GE(320 * g.upscaleX, p.width);
      ASSERT_GE(200 * g.upscaleY, p.height);
      ASSERT_TRUE(g.upscaleX == 1 || 320 * (g.upscaleX - 1) < p.width);
      ASSERT_TRUE(g.upscaleY == 1 || 200 * (g.upscaleY - 1) < p.height);
    }
  }
}

TEST(ScreenGeometry, AWindowIsAWholeMultipleOf320By240ThatFitsTheDesktop) {
  EXPECT_EQ(windowedSize(1920, 1080), (WindowSize{1280, 960}));
  EXPECT_EQ(windowedSize(800, 600), (WindowSize{640, 480}));
  EXPECT_EQ(windowedSize(3840, 2160), (WindowSize{2560, 1920}));
  EXPECT_EQ(windowedSize(320, 200), (WindowSize{320, 240}));  // never smaller than the picture's own size
}

}  // namespace
}  // namespace selfshow
