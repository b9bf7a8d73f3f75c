// The GIF: 50 samples a second of show time, merged where nothing changed,
// each frame in the colours the DAC held.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "platform/emulated/dac.h"
#include "tests/preview/preview_outputs.h"

namespace selfshow::testing {
namespace {

constexpr int kBlack = -1;  // a frame whose every colour is black

int totalCs(const std::vector<DecodedFrame>& frames) {
  return std::accumulate(frames.begin(), frames.end(), 0, [](int sum, const auto& f) { return sum + f.delayCs; });
}

// Every pixel of a native frame in the colour of its register as the show
// sends the block's palette at fade level `level` (255: the bytes as
// stored), or all black.
void expectShows(const DecodedFrame& frame, const PictureBlock& block, int level, const std::string& what) {
  ASSERT_EQ(frame.shown.size(), kPixelBytes) << what;
  for (std::size_t i = 0; i < kPixelBytes; ++i) {
    const Rgb expected = level == kBlack ? Rgb{0, 0, 0} : shownAtLevel(block.blockPalette, block.blockPixels[i], level);
    ASSERT_EQ(frame.shown[i], expected) << what << ", pixel " << i;
  }
}

TEST(PreviewGif, FramesFollowThePassesOfTheFades) {
  struct Case {
    const char* name;
    BlockTrailer trailer;
    std::vector<std::string> options;
    std::size_t frames;
    int totalCs;
    int firstLevel;
    int lastLevel;
  };
  // The sample palette reaches level 63, so each fade makes 64 passes.
  const Case cases[] = {
      // 63 rising levels (the 64th pass changes nothing), 62 falling ones, then black;
      // 64 × 255 ms each way is 32.64 s: 1632 samples.
      {"both fades, 255 ms a pass", {1, 1, 0, 0, 255}, {}, 126, 3264, 1, kBlack},
      // The whole show happens at 0 ms: one frame, as the show left the display.
      {"both fades, no pauses", {1, 1, 1, 1, 0}, {}, 1, 2, kBlack, kBlack},
      {"no fades", {0, 0, 0, 0, 0}, {}, 1, 2, 255, 255},
      // Two passes a sample: levels 1, 3, ..., 61, then the last frame at 63.
      {"fade-in only, 10 ms a pass", {1, 0, 0, 0, 10}, {}, 32, 64, 1, 63},
      // 640 ms in, the picture held until the key at 1000 ms, 640 ms out.
      {"key during the wait", {1, 1, 0, 0, 10}, {"--key-at", "1000"}, 64, 164, 1, kBlack},
  };
  for (const auto& c : cases) {
    const PictureBlock block = sampleBlock(c.trailer);
    const PreviewFiles files(block);
    const auto result = files.preview(c.options);
    ASSERT_EQ(result.exitCode, 0) << c.name << ": " << result.err;
    const auto frames = readGif(files.gif());
    ASSERT_EQ(frames.size(), c.frames) << c.name;
    EXPECT_EQ(totalCs(frames), c.totalCs) << c.name;
    expectShows(frames.front(), block, c.firstLevel, std::string(c.name) + ", first frame");
    expectShows(frames.back(), block, c.lastLevel, std::string(c.name) + ", last frame");
  }
}

TEST(PreviewGif, EachSlowPassLastsItsShareOfSamples) {
  const PreviewFiles files(sampleBlock({1, 1, 0, 0, 255}));
  ASSERT_EQ(files.preview().exitCode, 0);
  const auto frames = readGif(files.gif());
  ASSERT_GE(frames.size(), 62u);
  // A pass of 255 ms takes 12 or 13 of the 20 ms samples.
  int fadeInCs = 0;
  for (std::size_t k = 0; k < 62; ++k) {
    EXPECT_TRUE(frames[k].delayCs == 24 || frames[k].delayCs == 26) << "pass " << k + 1 << ": " << frames[k].delayCs;
    fadeInCs += frames[k].delayCs;
  }
  // Passes 1 to 62 cover 0 to 15,810 ms: samples 0 to 790.
  EXPECT_EQ(fadeInCs, 791 * 2);
}

TEST(PreviewGif, HoldsThePictureUntilTheKeyAtMostTheHoldTime) {
  struct Case {
    const char* keyAt;
    const char* hold;
    int heldCs;  // the frame of the whole picture, from pass 63 on
    int totalCs;
  };
  // The fade-in's pass 63 shows from 620 ms; the key wait begins at 640 ms.
  const Case cases[] = {
      {"1000", "2000", 38, 164},  // the key as given
      {"60000", "500", 52, 178},  // no later than 500 ms into the wait
      {"300", "2000", 2, 128},    // during the fade-in: the fade-out follows at once
  };
  for (const auto& c : cases) {
    const PreviewFiles files(sampleBlock({1, 1, 0, 0, 10}));
    ASSERT_EQ(files.preview({"--key-at", c.keyAt, "--hold", c.hold}).exitCode, 0) << c.keyAt;
    const auto frames = readGif(files.gif());
    ASSERT_GT(frames.size(), 31u);
    EXPECT_EQ(frames[31].delayCs, c.heldCs) << "key at " << c.keyAt << ", hold " << c.hold;
    EXPECT_EQ(totalCs(frames), c.totalCs) << "key at " << c.keyAt << ", hold " << c.hold;
  }
}

TEST(PreviewGif, ColourTwoHundredFiftyFiveShowsWhatItsRegisterHolds) {
  PaletteBuffer palette = sampleBlock().blockPalette;
  palette[765] = 63;  // entry 255: red in the file, but never uploaded
  PictureBlock block = blockWithPalette(palette, {0, 0, 0, 0, 0});
  block.blockPixels[0] = 255;
  const PreviewFiles files(block);
  ASSERT_EQ(files.preview().exitCode, 0);
  const DacColor reg255 = vgaDefaultPalette()[255];
  const Rgb expected{dacToRgb8(reg255.red), dacToRgb8(reg255.green), dacToRgb8(reg255.blue)};
  const auto frames = readGif(files.gif());
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].shown[0], expected);
  EXPECT_NE(expected, shownAtLevel(palette, 255, 255));
}

// A GIF's first frame is what thumbnails show: the held picture, for a
// second, then the show from its black start.
TEST(PreviewGif, StartsWithThePictureAsHeldUnlessAskedNot) {
  const PictureBlock block = sampleBlock({1, 1, 0, 0, 10});
  const PreviewFiles files(block);
  ASSERT_EQ(files.preview().exitCode, 0);
  const auto plain = readGif(files.gif());
  ASSERT_EQ(runPreview({files.show(), "-o", files.gif(), "--key-at", "0", "--scale", "native", "--force"}).exitCode, 0);
  const auto withPoster = readGif(files.gif());
  ASSERT_EQ(withPoster.size(), plain.size() + 1);
  EXPECT_EQ(withPoster.front().delayCs, 100);
  expectShows(withPoster.front(), block, 255, "the poster");
  expectShows(withPoster[1], block, 1, "the show's first frame after it");
  EXPECT_EQ(withPoster.back().shown, plain.back().shown);
}

// A fade's frame carries no more colours than it shows (and one for "as
// before"), in the smallest map that holds them: the dark passes few.
TEST(PreviewGif, AFadeFrameCarriesOnlyTheColoursItShows) {
  const PreviewFiles files(sampleBlock({1, 1, 0, 0, 20}));
  ASSERT_EQ(files.preview().exitCode, 0);
  const auto frames = readGif(files.gif());
  ASSERT_GT(frames.size(), 2u);
  for (std::size_t f = 0; f < frames.size(); ++f) {
    std::vector<Rgb> colours = frames[f].shown;
    std::ranges::sort(colours);
    const auto distinct = static_cast<std::size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
    std::size_t smallest = 2;
    while (smallest < distinct + 1) smallest *= 2;
    EXPECT_LE(frames[f].mapColors, std::max<std::size_t>(smallest, distinct == 255 ? 256 : 2)) << "frame " << f;
  }
}

// By default the frames show the screen in its 4:3 shape: 640×480, each
// screen pixel 2 wide and 2.4 high, the same frames as the native ones.
TEST(PreviewGif, FramesAreFourByThreeByDefault) {
  const PreviewFiles files(sampleBlock({1, 1, 0, 0, 5}));
  ASSERT_EQ(files.preview().exitCode, 0);
  const auto native = readGif(files.gif());
  ASSERT_EQ(runPreview({files.show(), "-o", files.gif(), "--key-at", "0", "--force", "--no-poster"}).exitCode,
            0);  // no --scale
  const auto scaled = readGif(files.gif());
  ASSERT_EQ(scaled.size(), native.size());
  for (std::size_t f = 0; f < scaled.size(); ++f) {
    ASSERT_EQ(scaled[f].shown.size(), 640u * 480u);
    std::size_t wrong = 0;
    for (std::size_t y = 0; y < 480; ++y) {
      for (std::size_t x = 0; x < 640; ++x) {
        const Rgb shown = scaled[f].shown[y * 640 + x];
        const Rgb screen = native[f].shown[(y * 200 / 480) * 320 + x / 2];
        if (shown != screen) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0u) << "frame " << f;
  }
}

}  // namespace
}  // namespace selfshow::testing
