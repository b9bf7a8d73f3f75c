// make → info → extract → make: the picture comes back out as the display
// shows it, and making a picture of that gives back the same picture.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/emulated/dac.h"
#include "tests/veldran/fake_program.h"
#include "tests/veldran/veldran_fixture.h"
#include "veldran/kinds/self_showing_file.h"

namespace selfshow::veldran::testing {
namespace {

// Finds the line that starts with `label` and returns what follows its padding, up to the line's
// end. The newline in front of the label keeps it from matching mid-line, so callers put a "\n"
// before the output to let its first line match too. A missing label gives "(no label)", which
// makes the failed comparison name it.
std::string infoValue(const std::string& info, const std::string& label) {
  const auto at = info.find("\n" + label + " ");
  if (at == std::string::npos) return "(no " + label + ")";
  const auto start = info.find_first_not_of(' ', at + 1 + label.size());
  return info.substr(start, info.find('\n', start) - start);
}

TEST(RoundTrip, MakeInfoExtractMakeGivesBackTheSamePicture) {
  const TempFolder folder;
  const auto program = showProgram(folder);
  saveJpeg(folder / "photo.jpg", photoLike(800, 600));
  ASSERT_EQ(runVeldran({"make", folder / "photo.jpg", "-o", folder / "first", "--program", program, "--delay", "20"})
                .exitCode,
            0);
  const PictureBlock first = readSelfShowingFile(folder / "first").block;

  const VeldranRun info = runVeldran({"info", folder / "first"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  const std::string text = "\n" + info.out;
  const auto programSize = readBytes(program).size();
  EXPECT_EQ(infoValue(text, "size"), std::to_string(programSize + kBlockSize) + " bytes");
  EXPECT_EQ(infoValue(text, "show program"),
            std::to_string(programSize) + " bytes, then the picture (" + std::to_string(kBlockSize) + " bytes)");
  EXPECT_EQ(infoValue(text, "tone in"), "on");
  EXPECT_EQ(infoValue(text, "step delay"), "20 ms");
  EXPECT_EQ(infoValue(text, "shows as made"), "yes");
  // A fade takes one pass for each level from the highest down to 0, so a highest byte of 63 gives
  // 64 passes, or 1280 ms at 20 ms each.
  const int highest = *std::max_element(first.blockPalette.begin(), first.blockPalette.end());
  EXPECT_EQ(infoValue(text, "fade-in time"),
            std::to_string(highest + 1) + " passes × 20 ms = " + std::to_string((highest + 1) * 20) + " ms");

  const VeldranRun extract = runVeldran({"extract", folder / "first", "-o", folder / "back.png"});
  ASSERT_EQ(extract.exitCode, 0) << extract.err;
  const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> png(IMG_Load((folder / "back.png").c_str()),
                                                                     SDL_FreeSurface);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->w, 320);
  ASSERT_EQ(png->h, 200);
  // The loop below reads colours through this pointer, so the test must stop here if it is null.
  ASSERT_NE(png->format->palette, nullptr) << "an indexed PNG";
  // Checks a sample of the pixels. Since 131 shares no factor with 320, the samples move across
  // the columns: i = 393 is row 1, column 73. Rows are stepped by pitch, which may be more than
  // the width.
  for (std::size_t i = 0; i < kPixelBytes; i += 131) {
    const std::uint8_t index =
        static_cast<const std::uint8_t*>(png->pixels)[(i / 320) * static_cast<std::size_t>(png->pitch) + i % 320];
    // The index itself must survive, not just the colour it stands for.
    ASSERT_EQ(index, first.blockPixels[i]);
    const SDL_Color c = png->format->palette->colors[index];
    ASSERT_EQ(c.r, dacToRgb8(first.blockPalette[3u * index])) << "the palette as the display shows it";
  }

  // Made without --delay, so the settings may differ from the first picture's; only pixels and
  // palette are compared.
  ASSERT_EQ(runVeldran({"make", folder / "back.png", "-o", folder / "second", "--program", program}).exitCode, 0);
  const PictureBlock second = readSelfShowingFile(folder / "second").block;
  EXPECT_EQ(second.blockPixels, first.blockPixels);
  EXPECT_EQ(second.blockPalette, first.blockPalette);
}

// Breaks each rule once in a block written by hand, so that every count in the report must be
// exactly 1. The exit code stays 0: such a block is described, not refused.
TEST(Info, ReportsWhereABlockBreaksTheWriterRules) {
  const TempFolder folder;
  PictureBlock block;
  block.blockPalette[0] = 100;            // above 63 in a shown entry
  // Byte 767, the last of the palette. It is above 63 too, yet must not raise the count of levels
  // too high to 2.
  block.blockPalette[3 * 255 + 2] = 235;  // entry 255 may hold anything
  block.blockPixels[7] = 255;             // a pixel of the unshown colour
  block.offscreenBytes[3] = 9;
  block.trailer = BlockTrailer{0, 2, 1, 0, 10};  // a flag stored as 2, a tone in without its fade
  std::vector<std::uint8_t> blockBytes(kBlockSize);
  block.writeTo(std::span(blockBytes).first<kBlockSize>());
  writeBytes(folder / "odd", fakePicture("dos", blockBytes));

  const VeldranRun info = runVeldran({"info", folder / "odd"});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  const std::string text = "\n" + info.out;
  EXPECT_EQ(infoValue(text, "shows as made"), "no: the show displays some of it otherwise");
  // The two leading spaces are part of the match, so that a count such as 11 would not pass for 1.
  EXPECT_NE(info.out.find("  1 colour level too high for the display"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("  1 pixel of a colour the show never sets"), std::string::npos);
  EXPECT_NE(info.out.find("  1 off-screen byte not zero"), std::string::npos);
  EXPECT_NE(info.out.find("  1 setting stored as neither 0 (off) nor 1 (on)"), std::string::npos);
  EXPECT_EQ(infoValue(text, "fade out"), "on (stored as 2)");
  EXPECT_EQ(infoValue(text, "tone in"), "on, but silent: it sounds only in the fade-in");
  EXPECT_EQ(infoValue(text, "fade-in time"), "none");
  // Without a fade-in the fade-out counts down from the highest byte, 235 in
  // the unshown entry: 236 passes.
  EXPECT_EQ(infoValue(text, "fade-out time"), "236 passes × 10 ms = 2360 ms");
  // Colour 255 at pixel 7 and colour 0 everywhere else.
  EXPECT_EQ(infoValue(text, "colours"), "2 in use");
}

}  // namespace
}  // namespace selfshow::veldran::testing
