// --timeline: the show's events in show time, as people paste them.
#include <gtest/gtest.h>

#include <sstream>

#include "tests/preview/preview_outputs.h"

namespace selfshow::testing {
namespace {

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

std::vector<std::string> timelineOf(const PictureBlock& block, std::vector<std::string> options = {},
                                    bool keyAtOnce = true) {
  const PreviewFiles files(block);
  options.push_back("--timeline");
  const auto result = keyAtOnce ? files.preview(options) : files.previewHeld(options);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  return lines(result.out);
}

using Lines = std::vector<std::string>;

Lines head(const Lines& all, std::size_t n) {
  return Lines(all.begin(), all.begin() + static_cast<long>(std::min(n, all.size())));
}
Lines tail(const Lines& all, std::size_t n) {
  return Lines(all.end() - static_cast<long>(std::min(n, all.size())), all.end());
}

TEST(PreviewTimeline, WithoutFadesThePictureShowsAtOnce) {
  EXPECT_EQ(timelineOf(sampleBlock({0, 0, 1, 1, 200})),
            (Lines{"0 mode 13h", "0 upload max 0", "0 upload max 63", "0 key", "0 mode 3", "0 exit 0"}));
}

TEST(PreviewTimeline, WithoutFadeInBytesAbove63AreSentAsStoredAndCountedDown) {
  PaletteBuffer palette{};
  palette[3] = 100;    // entry 1's red: shown as 36
  palette[767] = 200;  // entry 255's blue: never sent, but the fade-out counts it down too
  const auto timeline = timelineOf(blockWithPalette(palette, {0, 1, 0, 1, 5}));
  // 201 passes of 5 ms, sounding 451 Hz down to 251 Hz.
  ASSERT_EQ(timeline.size(), 4 + 2 * 201 + 3u);
  EXPECT_EQ(head(timeline, 8),
            (Lines{"0 mode 13h", "0 upload max 0", "0 upload max 100", "0 key", "0 tone 451.11",
                   "0 upload fade-out pass 1 max 99", "5 tone 450.09", "5 upload fade-out pass 2 max 98"}));
  EXPECT_EQ(timeline[4 + 2 * 99 + 1], "495 upload fade-out pass 100 max 0");
  EXPECT_EQ(tail(timeline, 5), (Lines{"1000 tone 251.04", "1000 upload fade-out pass 201 max 0", "1005 silence",
                                      "1005 mode 3", "1005 exit 0"}));
}

TEST(PreviewTimeline, AFadeInStopsBytesAbove63At63) {
  PaletteBuffer palette;
  palette.fill(255);
  const auto timeline = timelineOf(blockWithPalette(palette, {1, 1, 1, 1, 1}));
  // 64 passes each way, a tone and an upload each.
  ASSERT_EQ(timeline.size(), 2 + 2 * 64 + 1 + 2 + 2 * 64 + 3u);
  EXPECT_EQ(head(timeline, 7), (Lines{"0 mode 13h", "0 upload max 0", "0 tone 250.04", "0 upload fade-in pass 1 max 1",
                                      "0 key", "1 tone 251.04", "1 upload fade-in pass 2 max 2"}));
  const Lines turn(timeline.begin() + 129, timeline.begin() + 136);
  EXPECT_EQ(turn, (Lines{"63 tone 313.01", "63 upload fade-in pass 64 max 63", "64 silence", "64 upload max 63",
                         "64 tone 314.08", "64 upload fade-out pass 1 max 62", "65 tone 313.01"}));
  EXPECT_EQ(tail(timeline, 5),
            (Lines{"127 tone 251.04", "127 upload fade-out pass 64 max 0", "128 silence", "128 mode 3", "128 exit 0"}));
}

TEST(PreviewTimeline, EntryTwoHundredFiftyFiveCountsForThePassesThoughNeverSent) {
  PaletteBuffer palette{};
  palette[767] = 1;  // entry 255's blue
  EXPECT_EQ(timelineOf(blockWithPalette(palette, {1, 1, 0, 0, 7})),
            (Lines{"0 mode 13h", "0 upload max 0", "0 upload fade-in pass 1 max 0", "0 key",
                   "7 upload fade-in pass 2 max 0", "14 upload max 0", "14 upload fade-out pass 1 max 0",
                   "21 upload fade-out pass 2 max 0", "28 mode 3", "28 exit 0"}));
}

TEST(PreviewTimeline, AKeyAfterTheFadeInComesAtMostTheHoldAfterTheWaitBegan) {
  struct Case {
    std::vector<std::string> options;
    Lines end;
  };
  // The fade-in makes 64 passes of 10 ms: the key wait begins at 640 ms.
  const Case cases[] = {
      // A key at the very moment the wait begins lands as the last pass ends.
      {{"--key-at", "640"}, {"640 key", "640 upload max 63", "640 mode 3", "640 exit 0"}},
      {{"--key-at", "700"}, {"640 upload max 63", "700 key", "700 mode 3", "700 exit 0"}},
      {{"--key-at", "5000"}, {"640 upload max 63", "2640 key", "2640 mode 3", "2640 exit 0"}},
      // A hold of 0: the key comes as the wait begins, after the last upload.
      {{"--key-at", "5000", "--hold", "0"}, {"640 upload max 63", "640 key", "640 mode 3", "640 exit 0"}},
      {{"--key-at", "300"}, {"630 upload fade-in pass 64 max 63", "640 upload max 63", "640 mode 3", "640 exit 0"}},
      // No key given: the picture is held for the hold.
      {{"--hold", "2000"}, {"640 upload max 63", "2640 key", "2640 mode 3", "2640 exit 0"}},
      {{"--hold", "500"}, {"640 upload max 63", "1140 key", "1140 mode 3", "1140 exit 0"}},
  };
  for (const auto& c : cases) {
    const bool keyGiven = c.options[0] == "--key-at";
    EXPECT_EQ(tail(timelineOf(sampleBlock({1, 0, 0, 0, 10}), c.options, keyGiven), 4), c.end) << c.options[1];
  }
}

}  // namespace
}  // namespace selfshow::testing
