// The show from its own file to its exit code, read through the trace.
#include "show/show_sequence.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/show_file_fixture.h"

namespace selfshow {
namespace {

using namespace selfshow::testing;

// Compared with the whole console output, so the leading newline and the one at the end count. A
// refused picture that is cut short gets one more line after this text.
const std::string kBadSizeLines = "\nTo be used by VELDRAN Only ─ Unacceptable File Size ─ File Corrupt\n";
const std::string kNoVgaLines = "\nThis Program Requires VGA\n";

// Parentheses, not braces, make `n` the count; in braces it would be read as an element of the
// vector.
std::vector<std::uint8_t> bytesOfSize(std::size_t n) { return std::vector<std::uint8_t>(n, 0x42); }

// The file must be longer than a block, so kBlockSize bytes exactly is still refused. The empty
// script adds a check: a file wrongly let through would reach the key wait and throw.
TEST(SizeRule, RefusesFilesThatCannotHoldABlock) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
  };
  const Case cases[] = {{"empty", {}}, {"one byte", bytesOfSize(1)}, {"the block alone", bytesOfSize(kBlockSize)}};
  for (const auto& c : cases) {
    const auto run = runOn(c.bytes, {});
    EXPECT_EQ(run.trace.exitCode, kExitBadSize) << c.name;
    EXPECT_EQ(run.trace.consoleText(), kBadSizeLines) << c.name;
    // A mode request is traced even when the display refuses it, so an empty list means that the
    // size was judged before the mode was asked for.
    EXPECT_TRUE(run.trace.all<trace::ModeRequest>().empty()) << c.name << ": the display was touched";
  }
}

// A file that can't be opened ends like one that is too small: same exit code, same text.
TEST(SizeRule, RefusesAFileThatCannotBeOpened) {
  const auto run = runHeadless(HeadlessOptions{"/nonexistent/selfshow/picture.exe", {}, false});
  EXPECT_EQ(run.trace.exitCode, kExitBadSize);
  EXPECT_EQ(run.trace.consoleText(), kBadSizeLines);
}

TEST(SizeRule, AdmitsOneByteMoreThanTheBlock) {
  const auto run = runOn(showFileBytes(1, sampleBlock()), {ScriptedInput::key(0, kKeyA)});
  EXPECT_EQ(run.trace.exitCode, kExitShown);
  EXPECT_EQ(run.trace.consoleText(), "");
}

// A program that knows its own length tells a picture cut short on its way
// from the bare program and from a whole picture: what is cut is refused with
// a line for its receiver; a leading part as long as the program, or longer,
// shows.
TEST(SizeRule, RefusesAPictureCutShortAndShowsAWholeOne) {
  constexpr std::size_t kProgram = 9000;  // past the scratch area: passed over, not read
  const std::vector<std::uint8_t> whole = showFileBytes(kProgram, sampleBlock());
  struct Case {
    const char* name;
    // The length `whole` is cut or padded to before the run.
    std::size_t fileBytes;
    bool shows;
    // Whether the line for the receiver follows the size message. The bare program goes without
    // it, since no byte of a picture is there to be incomplete.
    bool noted;
  };
  // One byte short of the whole is 9000 + kBlockSize - 1 bytes, well over a block, so the plain
  // size rule would admit it. Knowing the program's length is what gets it refused.
  const Case cases[] = {
      {"the program alone", kProgram, false, false},
      {"the program and one byte", kProgram + 1, false, true},
      {"cut in the block's first half", kProgram + kBlockSize / 3, false, true},
      {"too short for a block of its own", kBlockSize, false, true},
      {"one byte short of the whole", whole.size() - 1, false, true},
      {"whole", whole.size(), true, false},
      {"with bytes behind it", whole.size() + 3, true, false},
  };
  for (const auto& c : cases) {
    std::vector<std::uint8_t> bytes = whole;
    // Cuts the file when `fileBytes` is smaller than the whole and pads it with 0x42 when larger,
    // as in the last case.
    bytes.resize(c.fileBytes, 0x42);
    const TempFile file(bytes);
    // The program's length goes in as the last option. runOn has no parameter for it, so the file
    // and the options are made here, and `file` must outlive the run because its destructor
    // removes it.
    HeadlessOptions options{file.path(), {ScriptedInput::key(0, kKeyA)}, false, kProgram};
    const auto run = runHeadless(std::move(options));
    EXPECT_EQ(run.trace.exitCode, c.shows ? kExitShown : kExitBadSize) << c.name;
    EXPECT_EQ(run.trace.all<trace::ModeRequest>().empty(), !c.shows) << c.name;
    const std::string expected =
        c.shows ? "" : kBadSizeLines + (c.noted ? "this picture is incomplete: ask for it to be sent again\n" : "");
    EXPECT_EQ(run.trace.consoleText(), expected) << c.name;
  }
}

// What the show loaded: the first upload of the block's palette, the image
// in video memory, and the step delay (as the spacing of fade passes).
struct Loaded {
  // Taken from the last upload of the run, so it holds the block's palette only for blocks that
  // don't fade out.
  std::array<DacColor, 256> shown;
  std::vector<std::uint8_t> pixels;
  std::array<std::uint8_t, kOffscreenBytes> offscreen;
  // Stays 0 when the run made fewer than four uploads.
  std::int64_t passSpacingUs;
};

// Returns a zeroed Loaded if nothing was uploaded, so that callers fail on their comparisons
// instead of indexing an empty list.
Loaded loadedFrom(const std::vector<std::uint8_t>& bytes) {
  const auto run = runOn(bytes, {ScriptedInput::key(0, kKeyA)});
  EXPECT_EQ(run.trace.exitCode, kExitShown);
  Loaded seen{};
  const auto uploads = run.trace.all<trace::DacUpload>();
  if (uploads.empty()) return seen;
  seen.shown = uploads.back().registers;
  // defaults, black, pass 1, pass 2, ...
  if (uploads.size() >= 4) seen.passSpacingUs = uploads[3].atUs - uploads[2].atUs;
  const auto frames = run.trace.all<trace::FrameWrite>();
  if (!frames.empty()) seen.pixels = frames.back().pixels;
  // The offscreen bytes sit right behind the visible pixels in the frame buffer and are read from
  // the machine's memory once the show is over.
  std::ranges::copy(run.pc->memory.frameBuffer().subspan(kPixelBytes, kOffscreenBytes), seen.offscreen.begin());
  return seen;
}

// The registers expected for a block: its palette over the mode's defaults. The loop stops before
// 255, so that register keeps its default whatever the block holds there.
std::array<DacColor, 256> shownPalette(const PictureBlock& block) {
  std::array<DacColor, 256> shown = vgaDefaultPalette();
  for (std::size_t n = 0; n < 255; ++n) {
    shown[n] = {block.blockPalette[3 * n], block.blockPalette[3 * n + 1], block.blockPalette[3 * n + 2]};
  }
  return shown;
}

TEST(Reads, FindEveryFieldBehindLeadingPartsOfEverySize) {
  // The 7 is the step delay in milliseconds and comes back below as a spacing of 7'000 µs. The
  // leading 1 asks for the fade-in, without which there would be no passes to measure.
  PictureBlock block = sampleBlock({1, 0, 0, 0, 7});
  block.offscreenBytes = {1, 2, 3, 4, 5, 6, 7};
  for (const std::size_t leading :
       {std::size_t{1}, std::size_t{5712}, kScratchAreaBytes, kScratchAreaBytes + 1, std::size_t{200'000}}) {
    const auto seen = loadedFrom(showFileBytes(leading, block));
    EXPECT_EQ(seen.shown, shownPalette(block)) << "leading part of " << leading;
    EXPECT_TRUE(std::ranges::equal(seen.pixels, block.blockPixels)) << "leading part of " << leading;
    EXPECT_EQ(seen.offscreen, block.offscreenBytes) << "leading part of " << leading;
    EXPECT_EQ(seen.passSpacingUs, 7'000) << "leading part of " << leading;
  }
}

TEST(Reads, TakeTheLastBlockSizeBytesWhateverFollowsTheBlock) {
  // Bytes appended behind the block shift every field; nothing notices.
  PictureBlock block = sampleBlock({0, 0, 0, 0, 0});
  auto bytes = showFileBytes(100, block, 3);
  const auto seen = loadedFrom(bytes);
  // With 100 bytes before the block and 3 behind it, the last kBlockSize bytes start at offset
  // 103, three bytes into the block as written.
  const auto shifted = PictureBlock::readFrom(std::span(bytes).last<kBlockSize>());
  EXPECT_TRUE(std::ranges::equal(seen.pixels, shifted.blockPixels));
}

TEST(Display, RefusedModeEndsWithTheVgaMessageAndNoSwitchBack) {
  const auto run = runOn(showFileBytes(10, sampleBlock()), {ScriptedInput::key(0, kKeyA)}, /*refuseVga=*/true);
  EXPECT_EQ(run.trace.exitCode, kExitNoVga);
  EXPECT_EQ(run.trace.consoleText(), kNoVgaLines);
  const auto modes = run.trace.all<trace::ModeRequest>();
  // One request, and it was refused: a mode that was never taken is not switched back from.
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_FALSE(modes[0].taken);
  EXPECT_TRUE(run.trace.all<trace::DacUpload>().empty());
}

TEST(Display, ShowsThePictureAtOnceWithoutFadesAndEndsInTextMode) {
  const auto run = runOn(showFileBytes(10, sampleBlock()), {ScriptedInput::key(5'000'000, kKeyA)});
  const auto uploads = run.trace.all<trace::DacUpload>();
  ASSERT_EQ(uploads.size(), 3u);  // mode defaults, black, the picture
  EXPECT_EQ(uploads[1].registers[1], (DacColor{}));
  // Entry 1 of the sample palette is (1 mod 64, 1 / 4, 63 - 1), that is (1, 0, 62).
  EXPECT_EQ(uploads[2].registers[1], (DacColor{1, 0, 62}));
  EXPECT_EQ(uploads[2].atUs, 0);
  EXPECT_EQ(uploads[2].registers[255], (DacColor{})) << "register 255 keeps its default colour";
  const auto modes = run.trace.all<trace::ModeRequest>();
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[1].mode, kTextMode);
  EXPECT_EQ(modes[1].atUs, 5'000'000);
  EXPECT_EQ(run.trace.exitCode, kExitShown);
}

struct KeyCase {
  const char* name;
  std::vector<ScriptedInput> script;
  // The key codes still in the buffer after the show, oldest first.
  std::vector<std::uint16_t> leftWaiting;
  // GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
  friend void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }
};

// The parameterised tests run as suite Cases/KeyWait, so the plain TEST(KeyWait, ...) cases below
// don't clash with this fixture.
class KeyWait : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyWait, TakesOneKeyAndASecondCharacterIfOneIsWaiting) {
  const auto& c = GetParam();
  const auto run = runOn(showFileBytes(10, sampleBlock()), c.script);
  EXPECT_EQ(run.trace.exitCode, kExitShown);
  std::vector<std::uint16_t> left;
  while (const auto code = run.pc->keys.pop()) left.push_back(*code);
  EXPECT_EQ(left, c.leftWaiting);
}

// The left arrow has a zero character byte, so it is read as two characters and uses up both
// reads; the B behind it stays. The last argument names the tests, and GoogleTest takes only
// letters, digits and underscores there, hence names without spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyWait,
    ::testing::Values(
        KeyCase{"OrdinaryKey", {ScriptedInput::key(0, kKeyA)}, {}},
        KeyCase{"ExtendedKeyTakenWhole", {ScriptedInput::key(0, kLeftArrow), ScriptedInput::key(0, kKeyB)}, {kKeyB}},
        KeyCase{"TwoTypedAhead", {ScriptedInput::key(0, kKeyA), ScriptedInput::key(0, kKeyB)}, {}},
        KeyCase{"ThirdTypedAheadStaysWaiting",
                {ScriptedInput::key(0, kKeyA), ScriptedInput::key(0, kKeyB), ScriptedInput::key(0, kKeyC)},
                {kKeyC}},
        KeyCase{"CtrlCIsAnOrdinaryKey", {ScriptedInput::key(0, kCtrlC)}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// Ctrl+Up is a key of the 101-key keyboard, which the show's old calls pass
// over. A flood of it fills the buffer during the fade-in, where nothing reads
// keys, and again in the wait: a full buffer drops each new key, as the
// BIOS's does, and nothing of the flood ends the wait.
TEST(KeyWait, AFloodOfKeysTheOldCallsPassOverDoesNotEndIt) {
  constexpr std::uint16_t kCtrlUp = 0x8DE0;
  std::vector<ScriptedInput> script;
  // 40 keys are more than the 15 a BIOS buffer holds. The two floods are scripted alternately, so
  // the entries are not in order of time.
  for (int i = 0; i < 40; ++i) {
    script.push_back(ScriptedInput::key(1'000 + i, kCtrlUp));
    script.push_back(ScriptedInput::key(1'000'000 + i, kCtrlUp));
  }
  // This key gets in only if the wait has emptied the buffer of the flood; otherwise it would be
  // dropped like the rest.
  script.push_back(ScriptedInput::key(2'000'000, kKeyA));
  // The fade-in lasts 64 passes of 1 ms, so the flood at 1 ms falls inside it and the one at 1 s
  // falls in the key wait.
  const auto run = runOn(showFileBytes(10, sampleBlock({1, 0, 0, 0, 1})), script);
  EXPECT_EQ(run.trace.exitCode, kExitShown);
  const auto modes = run.trace.all<trace::ModeRequest>();
  ASSERT_EQ(modes.size(), 2u);
  EXPECT_EQ(modes[1].atUs, 2'000'000) << "the wait ended before its key";
}

TEST(KeyWait, AKeyPressedDuringTheFadeInEndsTheWaitRightAfterIt) {
  PaletteBuffer palette{};
  palette[0] = 63;
  const auto run =
      runOn(showFileBytes(10, blockWithPalette(palette, {1, 1, 0, 0, 10})), {ScriptedInput::key(5'000, kKeyA)});
  const auto uploads = run.trace.all<trace::DacUpload>();
  // defaults, black, 64 fade-in passes, the upload before the key wait, 64 fade-out passes
  ASSERT_EQ(uploads.size(), 2u + 64 + 1 + 64);
  // Index 66 is the upload before the key wait: two at the start, then 64 passes of 10 ms, which
  // end at 640 ms. The key from 5 ms is already waiting, so the first fade-out pass carries the
  // same time.
  EXPECT_EQ(uploads[66].atUs, 640'000);
  EXPECT_EQ(uploads[67].atUs, 640'000) << "the fade-out starts at once";
}

TEST(CtrlBreak, AtTheKeyWaitEndsWith255AndLeavesThePicture) {
  const auto run = runOn(showFileBytes(10, sampleBlock()), {ScriptedInput::ctrlBreak(2'000)});
  EXPECT_EQ(run.trace.exitCode, kExitBreak);
  EXPECT_EQ(run.trace.consoleText(), "^C\n");
  const auto modes = run.trace.all<trace::ModeRequest>();
  // The single request is the one for the picture's mode; a break here skips the return to text.
  ASSERT_EQ(modes.size(), 1u);
  EXPECT_EQ(modes[0].mode, kVgaMode);
}

TEST(CtrlBreak, DuringTheFadeInLetsItFinishThenEndsAtTheKeyWait) {
  PaletteBuffer palette{};
  palette[0] = 63;
  const auto run =
      runOn(showFileBytes(10, blockWithPalette(palette, {1, 1, 1, 1, 10})), {ScriptedInput::ctrlBreak(100'000)});
  EXPECT_EQ(run.trace.exitCode, kExitBreak);
  // The break at 100 ms comes early in the 640 ms fade, yet all 64 passes and the upload before
  // the wait are made. The fade-out that the trailer asks for is not.
  EXPECT_EQ(run.trace.all<trace::DacUpload>().size(), 2u + 64 + 1);
  EXPECT_EQ(run.trace.all<trace::ModeRequest>().size(), 1u) << "the picture stays in mode 13h";
  EXPECT_EQ(run.trace.consoleText(), "^C\n");
}

TEST(CtrlBreak, DuringTheFadeOutEndsAfterTheSwitchBackToText) {
  PaletteBuffer palette{};
  palette[0] = 63;
  // No fade-in and a key at 0, so the fade-out runs from 0 to 640 ms and the break at 100 ms lands
  // inside it.
  const auto run = runOn(showFileBytes(10, blockWithPalette(palette, {0, 1, 0, 1, 10})),
                         {ScriptedInput::key(0, kKeyA), ScriptedInput::ctrlBreak(100'000)});
  EXPECT_EQ(run.trace.exitCode, kExitBreak);
  const auto& events = run.trace.events;
  const auto textMode = std::ranges::find_if(events, [](const TraceEvent& e) {
    const auto* m = std::get_if<trace::ModeRequest>(&e);
    return m != nullptr && m->mode == kTextMode;
  });
  const auto caret = std::ranges::find_if(events, [](const TraceEvent& e) {
    const auto* c = std::get_if<trace::Console>(&e);
    return c != nullptr && c->text == "^C\n";
  });
  // Both must be found before they are compared or read, as an end iterator can't be dereferenced.
  ASSERT_NE(textMode, events.end());
  ASSERT_NE(caret, events.end());
  EXPECT_LT(textMode, caret);
  EXPECT_EQ(std::get<trace::ModeRequest>(*textMode).atUs, 640'000) << "the whole fade-out ran";
}

// With the script used up nothing could end the wait, so the host throws instead of hanging.
// Scripts for a picture that shows therefore need a key or a break.
TEST(HeadlessHost, AKeyWaitWithNoInputLeftIsATestError) {
  EXPECT_THROW((void)runOn(showFileBytes(10, sampleBlock()), {}), std::logic_error);
}

}  // namespace
}  // namespace selfshow
