/*
 * Runs veldran with various options and checks the files and text it produces. The tests of make
 * save a small image in a temporary folder, run the command with a show program, and read the
 * result back with readSelfShowingFile. Settings are judged by the block's trailer, fit by the
 * rows that are lit, and orientation by single pixels of the shown screen. The remaining tests
 * look at the output file's mode and size, the program used when none is named, and the help and
 * version text.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "tests/veldran/veldran_fixture.h"
#include "veldran/kinds/self_showing_file.h"

namespace selfshow::veldran::testing {
namespace {

// One run of make and the trailer it must write. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits or underscores.
struct SettingsCase {
  std::string name;
  std::vector<std::string> options;
  // In order: fade in, fade out, tone in, tone out, and the delay.
  BlockTrailer trailer;
  // GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
  friend void PrintTo(const SettingsCase& c, std::ostream* os) { *os << c.name; }
};

class ShowSettings : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(ShowSettings, AreWrittenAsTheWriterRulesSay) {
  const TempFolder folder;
  savePng(folder / "in.png", filled(64, 48, Rgba8{10, 200, 30, 255}));
  std::vector<std::string> args = {"make", folder / "in.png", "-o", folder / "out", "--program", showProgram(folder)};
  args.insert(args.end(), GetParam().options.begin(), GetParam().options.end());
  const VeldranRun run = runVeldran(args);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The trailer is compared whole, so an option that also disturbs another setting fails the case.
  EXPECT_EQ(readSelfShowingFile(folder / "out").block.trailer, GetParam().trailer);
}

// The delay is given both as a separate argument and joined with an equals sign, at 0 and at 255;
// cases without it expect 15.
INSTANTIATE_TEST_SUITE_P(Options, ShowSettings,
                         ::testing::Values(SettingsCase{"Defaults", {}, {1, 1, 1, 1, 15}},
                                           // A tone sounds only in its fade: no fade, no tone.
                                           SettingsCase{"NoFades", {"--no-fade-in", "--no-fade-out"}, {0, 0, 0, 0, 15}},
                                           SettingsCase{"NoFadeIn", {"--no-fade-in"}, {0, 1, 0, 1, 15}},
                                           SettingsCase{"NoToneIn", {"--no-tone-in"}, {1, 1, 0, 1, 15}},
                                           SettingsCase{"NoToneOut", {"--no-tone-out"}, {1, 1, 1, 0, 15}},
                                           SettingsCase{
                                               "SilentAndNoWait", {"--no-tones", "--delay", "0"}, {1, 1, 0, 0, 0}},
                                           SettingsCase{"LongestWait", {"--delay=255"}, {1, 1, 1, 1, 255}}),
                         [](const auto& test) { return test.param.name; });

// The rows of the screen that are not black.
std::pair<int, int> litRows(const PictureBlock& block) {
  // Stays -1 for both if the whole screen is black.
  int first = -1, last = -1;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The palette holds three bytes a colour, so index 10 starts at byte 30.
      const std::uint8_t* c = &block.blockPalette[3u * block.blockPixels[static_cast<std::size_t>(y * 320 + x)]];
      if (c[0] + c[1] + c[2] > 0) {
        // The first lit row is kept while the last moves on with each lit row, so a black row
        // between them goes unnoticed.
        if (first < 0) first = y;
        last = y;
        // One lit pixel settles the row; this leaves only the inner loop.
        break;
      }
    }
  }
  return {first, last};
}

// A 2:1 image on a 4:3 screen: contain shows it all between black bars,
// cover and stretch fill the screen.
TEST(Fit, DecidesBetweenBordersAndAFullScreen) {
  const TempFolder folder;
  savePng(folder / "in.png", filled(400, 200, Rgba8{255, 128, 0, 255}));
  const auto program = showProgram(folder);
  // Each fit writes a file of its own, so no run meets an output that already exists.
  auto make = [&](const std::string& fit) {
    const auto out = folder / ("out-" + fit);
    const VeldranRun run = runVeldran({"make", folder / "in.png", "-o", out, "--program", program, "--fit", fit});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return readSelfShowingFile(out).block;
  };
  // 400×200 fits 320×240 as 320×160, squashed to 320×133: rows 33 to 165.
  EXPECT_EQ(litRows(make("contain")), (std::pair{33, 165}));
  // Cover enlarges 400×200 to 480×240 and cuts 80 columns from each side; stretch scales width and
  // height separately. Neither leaves a black row.
  EXPECT_EQ(litRows(make("cover")), (std::pair{0, 199}));
  EXPECT_EQ(litRows(make("stretch")), (std::pair{0, 199}));
}

// A phone's portrait: stored sideways, with EXIF orientation 6 (turn a
// quarter clockwise to show). Stored, the left half is red and the right
// blue; shown upright, red is on top.
TEST(Orientation, APortraitJpegIsShownUpright) {
  const TempFolder folder;
  saveJpeg(folder / "stored.jpg", flatColours(80, 40, {{255, 0, 0, 255}, {0, 0, 255, 255}}));
  auto jpeg = readBytes(folder / "stored.jpg");
  const std::vector<std::uint8_t> exif = {0xFF, 0xE1, 0,    34,   'E', 'x', 'i', 'f', 0, 0,  // APP1
                                          'M',  'M',  0,    42,   0,   0,   0,   8,          // TIFF header
                                          0,    1,    0x01, 0x12, 0,   3,   0,   0,   0, 1,
                                          0,    6,    0,    0,  // Orientation 6
                                          0,    0,    0,    0};
  // Two bytes in is just past the JPEG's start marker, so the EXIF segment comes ahead of the
  // other segments.
  jpeg.insert(jpeg.begin() + 2, exif.begin(), exif.end());
  writeBytes(folder / "portrait.jpg", jpeg);
  const VeldranRun run =
      runVeldran({"make", folder / "portrait.jpg", "-o", folder / "out", "--program", showProgram(folder)});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // If the orientation were ignored, the 80×40 image would span the full width, and column 50 of
  // row 100 would be red instead of black.
  const auto shown = shownPixels(readSelfShowingFile(folder / "out").block);
  // Upright it is 40×80, shown 120×200 between black bars.
  EXPECT_EQ(shown[100 * 320 + 50], (Rgba8{0, 0, 0, 255}));
  // Column 160 is the middle of the picture; row 40 lies in its upper half and row 160 in its
  // lower. The limits of 200 and 60 leave room for JPEG loss and palette rounding.
  EXPECT_GT(shown[40 * 320 + 160].r, 200);
  EXPECT_LT(shown[40 * 320 + 160].b, 60);
  EXPECT_GT(shown[160 * 320 + 160].b, 200);
  EXPECT_LT(shown[160 * 320 + 160].r, 60);
}

TEST(Output, IsExecutableLessTheUmask) {
  const TempFolder folder;
  savePng(folder / "in.png", filled(8, 8, Rgba8{1, 2, 3, 255}));
  for (const mode_t umask : {mode_t{022}, mode_t{077}}) {
    // The number is written in decimal, so the files are out18 and out63, and the second run does
    // not meet the first one's file.
    const auto out = folder / ("out" + std::to_string(umask));
    const VeldranRun run = runVeldran({"make", folder / "in.png", "-o", out, "--program", showProgram(folder)}, umask);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    struct stat st {};
    ASSERT_EQ(::stat(out.c_str(), &st), 0);
    // The mask drops the file type and keeps the permission bits: 0755 under umask 022, 0700 under
    // 077.
    EXPECT_EQ(st.st_mode & 07777, 0755 & ~umask);
  }
}

TEST(Output, ForceReplacesAnExistingFile) {
  const TempFolder folder;
  savePng(folder / "in.png", filled(8, 8, Rgba8{1, 2, 3, 255}));
  writeBytes(folder / "out", {1, 2, 3});
  const VeldranRun run =
      runVeldran({"make", folder / "in.png", "-o", folder / "out", "--program", showProgram(folder), "--force"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The output is the show program followed by one block, so this exact size shows that the three
  // old bytes were neither kept nor added to.
  EXPECT_EQ(readBytes(folder / "out").size(), readBytes(showProgram(folder)).size() + kBlockSize);
  for (const auto& name : folder.names()) EXPECT_NE(name[0], '.') << "a temporary file left behind: " << name;
}

TEST(ShowProgram, IsByDefaultTheSelfshowBesideVeldran) {
#ifndef SHOW_PROGRAM_PATH
  GTEST_SKIP() << "this build has no selfshow";
#else
  const TempFolder folder;
  // No --program here: veldran has to find the show program itself.
  const VeldranRun run = runVeldran({"demo", "-o", folder / "demo"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto program = readBytes(SHOW_PROGRAM_PATH);
  const auto demo = readBytes(folder / "demo");
  // Must hold before the comparison below, which reads as many bytes of the demo as the program
  // has.
  ASSERT_EQ(demo.size(), program.size() + kBlockSize);
  EXPECT_TRUE(std::equal(program.begin(), program.end(), demo.begin()));
#endif
}

TEST(Cli, HelpAndVersionGoToStandardOutput) {
  for (const auto& flag : {"--help", "-h"}) {
    const VeldranRun run = runVeldran({flag});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_NE(run.out.find("veldran make IMAGE -o OUT"), std::string::npos);
    EXPECT_NE(run.out.find("preview"), std::string::npos);
    EXPECT_NE(run.out.find("Windows"), std::string::npos) << "every kind's place, from the kinds' table";
    EXPECT_EQ(run.err, "");
  }
  const VeldranRun version = runVeldran({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // Searching backwards from position 0 can match only at the start, so this checks the prefix.
  EXPECT_EQ(version.out.rfind("veldran ", 0), 0u);
}

}  // namespace
}  // namespace selfshow::veldran::testing
