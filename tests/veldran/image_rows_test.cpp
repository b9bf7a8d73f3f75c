// Large images are shrunk by a whole factor as their rows come in: each block
// averaged in linear light, weighted by alpha, whatever order the rows come
// in, with the edge blocks averaging only the pixels they have.
#include "veldran/decode/image_rows.h"

#include <gtest/gtest.h>

#include <vector>

namespace selfshow::veldran::testing {
namespace {

TEST(ShrinkFactor, KeepsTwiceTheScreenEitherWayUp) {
  EXPECT_EQ(shrinkFactor(1279, 5000), 2);  // its shorter side is twice 480
  EXPECT_EQ(shrinkFactor(1279, 959), 1);   // halved, under twice 320 by 240
  EXPECT_EQ(shrinkFactor(1280, 960), 2);
  EXPECT_EQ(shrinkFactor(960, 1280), 2);
  EXPECT_EQ(shrinkFactor(6000, 4000), 8);  // 4000 / 480
  EXPECT_EQ(shrinkFactor(10000, 10000), 15);
}

// 1281×961 at a factor of 2: a checkerboard of opaque white and black, and a
// last column and row of blocks one pixel wide or high; the rows put from the
// bottom up, the even columns before the odd ones, as an interlaced pass might.
TEST(ImageRows, AveragesEachBlockInLinearLightInAnyOrder) {
  const int width = 1281, height = 961;
  ImageRows rows(width, height);
  const Rgba8 white{255, 255, 255, 255}, black{0, 0, 0, 255};
  for (int y = height - 1; y >= 0; --y) {
    for (const int first : {0, 1}) {
      std::vector<Rgba8> pixels;
      for (int x = first; x < width; x += 2) pixels.push_back((x + y) % 2 == 0 ? white : black);
      rows.put(y, pixels, first, 2);
    }
  }
  const RgbaImage image = std::move(rows).take();
  ASSERT_EQ(image.width, 641);
  ASSERT_EQ(image.height, 481);
  const auto at = [&](int x, int y) { return image.pixels[static_cast<std::size_t>(y * image.width + x)]; };
  EXPECT_EQ(at(0, 0), (Rgba8{188, 188, 188, 255}));      // half the light, not half the value
  EXPECT_EQ(at(640, 0), (Rgba8{188, 188, 188, 255}));    // one column: white over black
  EXPECT_EQ(at(640, 480), (Rgba8{255, 255, 255, 255}));  // the corner's one pixel
}

TEST(ImageRows, WeightsColoursByTheirAlpha) {
  ImageRows rows(1280, 960);
  const std::vector<Rgba8> red(1280, Rgba8{255, 0, 0, 255}), clear(1280, Rgba8{0, 255, 0, 0});
  for (int y = 0; y < 960; ++y) rows.put(y, y % 2 == 0 ? red : clear);
  const RgbaImage image = std::move(rows).take();
  // Half covered by red; the transparent green lends no colour.
  EXPECT_EQ(image.pixels[0], (Rgba8{255, 0, 0, 128}));
}

}  // namespace
}  // namespace selfshow::veldran::testing
