// What make says and keeps of a run: the line for each picture written, the
// part of an image --fit cover keeps, an animation's first frame; and info
// of several pictures, preview without a GIF.

#include <gif_lib.h>
#include <gtest/gtest.h>
#include <webp/encode.h>

#include <algorithm>
#include <array>

#include "tests/veldran/fake_program.h"
#include "tests/veldran/gif_in_memory.h"
#include "tests/veldran/veldran_fixture.h"
#include "veldran/kinds/self_showing_file.h"

namespace selfshow::veldran::testing {
namespace {

TEST(WrittenPicture, EachKindSaysItsNameSizeAndHowTheReceiverShowsIt) {
  const TempFolder folder;
  savePng(folder / "in.png", photoLike(32, 24));
  struct Case {
    std::string kind;
    std::string out;
    std::string howToShow;
  };
  const Case cases[] = {
      // A Linux picture sent on loses its run bit: the line says how to give it back.
      {"linux", "my photo", "to show it: chmod +x 'my photo' && ./'my photo'"},
      {"windows", "PHOTO.EXE", "to show it: open it on Windows, or run PHOTO.EXE in MS-DOS"},
      {"dos", "DOSPHOTO.EXE", "to show it: run DOSPHOTO.EXE in MS-DOS or DOSBox"},
  };
  for (const Case& c : cases) {
    const auto program = folder / ("program-" + c.kind);
    writeBytes(program, fakeShowProgram(c.kind, 12'000));
    const auto out = folder / c.out;
    const VeldranRun run =
        runVeldran({"make", folder / "in.png", "-o", out, "--target", c.kind, "--program", program, "--force"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::size_t size = 12'000 + kBlockSize;  // 76,780
    ASSERT_EQ(std::filesystem::file_size(out), size);
    EXPECT_EQ(run.out, out.string() + ": " + c.kind + " picture, 76,780 bytes; " + c.howToShow + "\n");
    EXPECT_EQ(run.err, "") << c.kind;

    const VeldranRun quiet = runVeldran(
        {"make", folder / "in.png", "-o", out, "--target", c.kind, "--program", program, "--force", "--quiet"});
    ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
    EXPECT_EQ(quiet.out, "") << c.kind;
  }
}

// How many of the picture's pixels show `colour`, give or take the
// quantizer's rounding.
std::size_t pixelsOf(const PictureBlock& block, Rgba8 colour) {
  const auto shown = shownPixels(block);
  return static_cast<std::size_t>(std::ranges::count_if(shown, [&](Rgba8 p) {
    return std::abs(p.r - colour.r) < 24 && std::abs(p.g - colour.g) < 24 && std::abs(p.b - colour.b) < 24;
  }));
}

// A grey image with a red band across it (a face, across a portrait's upper
// part) or down it (at the left of a landscape): what the crop keeps shows
// the band, what it cuts away does not.
TEST(Crop, ChoosesThePartCoverKeepsAndAPortraitKeepsItsUpperPart) {
  const TempFolder folder;
  constexpr Rgba8 kGrey{128, 128, 128, 255}, kRed{230, 20, 20, 255};
  RgbaImage portrait = filled(300, 400, kGrey);  // 3:4: cover keeps 56% of its height
  for (int y = 44; y < 76; ++y) {                // 11% to 19% down
    for (int x = 0; x < 300; ++x) portrait.pixels[static_cast<std::size_t>(y * 300 + x)] = kRed;
  }
  RgbaImage landscape = filled(400, 200, kGrey);  // 2:1: cover keeps two thirds of its width
  for (int y = 0; y < 200; ++y) {
    for (int x = 10; x < 40; ++x) landscape.pixels[static_cast<std::size_t>(y * 400 + x)] = kRed;
  }
  savePng(folder / "portrait.png", portrait);
  savePng(folder / "landscape.png", landscape);
  struct Case {
    std::string image;
    std::vector<std::string> options;
    bool bandShown;
  };
  const Case cases[] = {
      {"portrait.png", {"--fit", "cover"}, true},  // the default: the upper part
      {"portrait.png", {"--crop", "top"}, true},   // --crop alone: cover
      {"portrait.png", {"--crop", "centre"}, false}, {"portrait.png", {"--fit", "cover", "--crop", "bottom"}, false},
      {"landscape.png", {"--fit", "cover"}, false},  // the default: the centre
      {"landscape.png", {"--crop", "LEFT"}, true},   {"landscape.png", {"--crop", "right"}, false},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"make",      folder / c.image,    "-o",     folder / "out",
                                  "--program", showProgram(folder), "--force"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const VeldranRun run = runVeldran(args);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const PictureBlock block = readSelfShowingFile(folder / "out").block;
    EXPECT_EQ(pixelsOf(block, kRed) > 1000, c.bandShown) << c.image << " " << c.options.back();
  }
}

// A 16×12 GIF of one colour a frame, the first red.
std::vector<std::uint8_t> gifOfFrames(int frames) {
  std::vector<std::uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, appendToVector, &error);
  EXPECT_NE(gif, nullptr);
  std::array<GifColorType, 2> colours{GifColorType{230, 20, 20}, GifColorType{20, 20, 230}};
  ColorMapObject* map = GifMakeMapObject(2, colours.data());
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, 16, 12, 1, 0, map);
  for (int frame = 0; frame < frames; ++frame) {
    GraphicsControlBlock control{};
    control.DelayTime = 10;
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    std::array<GifByteType, 4> extension{};
    EGifGCBToExtension(&control, extension.data());
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()), extension.data());
    EGifPutImageDesc(gif, 0, 0, 16, 12, false, nullptr);
    std::array<GifPixelType, 16> line{};
    line.fill(static_cast<GifPixelType>(frame % 2));
    for (int y = 0; y < 12; ++y) EGifPutLine(gif, line.data(), 16);
  }
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  GifFreeMapObject(map);
  return out;
}

// A 16×12 animated WebP of one colour a frame, the first red: each frame a
// lossless still, its VP8L chunk in an ANMF chunk of its own.
std::vector<std::uint8_t> webpOfFrames(int frames) {
  const auto le = [](std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
  };
  const auto chunk = [&](std::vector<std::uint8_t>& out, std::string_view tag, const std::vector<std::uint8_t>& data) {
    out.insert(out.end(), tag.begin(), tag.end());
    le(out, static_cast<std::uint32_t>(data.size()), 4);
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() % 2 != 0) out.push_back(0);
  };
  std::vector<std::uint8_t> body = {'W', 'E', 'B', 'P'};
  std::vector<std::uint8_t> header = {0x02, 0, 0, 0};  // animated
  le(header, 15, 3);
  le(header, 11, 3);
  chunk(body, "VP8X", header);
  chunk(body, "ANIM", {0, 0, 0, 0, 0, 0});
  for (int frame = 0; frame < frames; ++frame) {
    const Rgba8 colour = frame % 2 == 0 ? Rgba8{230, 20, 20, 255} : Rgba8{20, 20, 230, 255};
    const RgbaImage still = filled(16, 12, colour);
    std::uint8_t* encoded = nullptr;
    const std::size_t size = WebPEncodeLosslessRGBA(&still.pixels.front().r, 16, 12, 16 * 4, &encoded);
    // The still's RIFF header is 12 bytes; its VP8L chunk follows.
    std::vector<std::uint8_t> anmf;
    le(anmf, 0, 3);
    le(anmf, 0, 3);
    le(anmf, 15, 3);
    le(anmf, 11, 3);
    le(anmf, 100, 3);  // ms
    anmf.push_back(0);
    anmf.insert(anmf.end(), encoded + 12, encoded + size);
    WebPFree(encoded);
    chunk(body, "ANMF", anmf);
  }
  std::vector<std::uint8_t> file = {'R', 'I', 'F', 'F'};
  le(file, static_cast<std::uint32_t>(body.size()), 4);
  file.insert(file.end(), body.begin(), body.end());
  return file;
}

TEST(Animation, IsMadeFromItsFirstFrameWithAWarning) {
  const TempFolder folder;
  for (const auto& [frames, format] : {std::pair{1, "gif"}, std::pair{3, "gif"}, std::pair{3, "webp"}}) {
    const auto image = folder / ("frames" + std::to_string(frames) + "." + format);
    writeBytes(image, std::string_view(format) == "gif" ? gifOfFrames(frames) : webpOfFrames(frames));
    const VeldranRun run =
        runVeldran({"make", image, "-o", folder / "out", "--program", showProgram(folder), "--force"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    if (frames == 1) {
      EXPECT_EQ(run.err, "");
    } else {
      EXPECT_EQ(run.err,
                "veldran: warning: '" + image.string() + "' is an animation: its picture is its first frame\n");
    }
    const PictureBlock block = readSelfShowingFile(folder / "out").block;
    EXPECT_GT(pixelsOf(block, Rgba8{230, 20, 20, 255}), 60'000u) << "the first frame, red";
  }
}

TEST(Info, DescribesEachOfSeveralFilesAndRefusesTheOnesThatAreNoPicture) {
  const TempFolder folder;
  ASSERT_EQ(runVeldran({"demo", "-o", folder / "one", "--program", showProgram(folder)}).exitCode, 0);
  ASSERT_EQ(runVeldran({"demo", "-o", folder / "two", "--program", showProgram(folder), "--no-tones"}).exitCode, 0);
  writeBytes(folder / "notes.txt", {'h', 'i'});
  const VeldranRun run = runVeldran({"info", folder / "one", folder / "notes.txt", folder / "two"});
  EXPECT_EQ(run.exitCode, 1) << "the worst of them";
  ASSERT_EQ(run.errLines().size(), 1u) << run.err;
  EXPECT_NE(run.err.find("notes.txt"), std::string::npos);
  EXPECT_NE(run.out.find("file           " + (folder / "one").string() + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("\n\nfile           " + (folder / "two").string() + "\n"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("tone in        off"), std::string::npos) << run.out;
}

TEST(Preview, WritesOnlyWhatIsAskedFor) {
  const TempFolder folder;
  ASSERT_EQ(runVeldran({"demo", "-o", folder / "demo", "--program", showProgram(folder)}).exitCode, 0);
  const VeldranRun timeline = runVeldran({"preview", folder / "demo", "--timeline"});
  ASSERT_EQ(timeline.exitCode, 0) << timeline.err;
  EXPECT_TRUE(timeline.out.starts_with("0 mode 13h\n")) << timeline.out;
  EXPECT_NE(timeline.out.find(" tone "), std::string::npos) << "the demo's tones";
  std::vector<std::string> names = folder.names();
  const VeldranRun wav = runVeldran({"preview", folder / "demo", "--wav", folder / "sound.wav"});
  ASSERT_EQ(wav.exitCode, 0) << wav.err;
  names.push_back("sound.wav");
  std::ranges::sort(names);
  EXPECT_EQ(folder.names(), names) << "the WAV alone";
}

}  // namespace
}  // namespace selfshow::veldran::testing
