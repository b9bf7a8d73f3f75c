// The command line: what it refuses, what it keeps, and what it reports.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "tests/preview/preview_outputs.h"

namespace selfshow::testing {
namespace {

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// vector, not an error, so a show that had been deleted would still fail the comparison with its
// earlier bytes.
std::vector<std::uint8_t> bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The show would run any file a block long and show noise; only a picture is run.
TEST(PreviewCommand, AFileThatIsNoPictureIsRefused) {
  // Two blocks of zeros are long enough to hold a block, so the refusal has to come from the
  // content and not from the length.
  const TempFile noPicture(std::vector<std::uint8_t>(2 * kBlockSize, 0));
  const std::string gif = noPicture.path() + ".gif";
  const auto result = runPreview({noPicture.path(), "-o", gif, "--timeline"});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(result.err.starts_with("veldran: ")) << result.err;
  EXPECT_NE(result.err.find("is not a self-showing picture"), std::string::npos) << result.err;
  EXPECT_EQ(result.out, "");
  EXPECT_FALSE(std::filesystem::exists(gif));
}

TEST(PreviewCommand, RefusesBadCommandLinesAndLosesNothing) {
  const PreviewFiles files(sampleBlock({1, 1, 0, 0, 5}));
  // Taken before any case runs, as the cases share one set of files and each is checked against
  // these bytes.
  const auto showBytes = bytesOf(files.show());
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
  };
  // With no extension either name could be the GIF's or the WAV's.
  const std::string both = (std::filesystem::path(files.show()).parent_path() / "both").string();
  // Code 2 goes with a command line that is wrong in itself: a part missing, an unknown option,
  // one name for two outputs. Code 1 goes with a bad value or a file that cannot serve.
  const Case cases[] = {
      {"no output", {files.show()}, 2},
      {"no file", {"-o", files.gif()}, 2},
      {"an unknown option", {files.show(), "-o", files.gif(), "--loud"}, 2},
      {"a key time that is no number", {files.show(), "-o", files.gif(), "--key-at", "soon"}, 1},
      {"a hold past the longest", {files.show(), "-o", files.gif(), "--hold", "60001"}, 1},
      {"a missing file", {files.show() + ".missing", "-o", files.gif()}, 1},
      {"a folder", {std::filesystem::path(files.show()).parent_path().string(), "-o", files.gif()}, 1},
      {"the file as its own preview", {files.show(), "-o", files.show(), "--force"}, 1},
      {"the sound over the pictures", {files.show(), "-o", both, "--wav", both}, 2},
  };
  for (const auto& c : cases) {
    const auto result = runPreview(c.args);
    EXPECT_EQ(result.exitCode, c.exitCode) << c.name << ": " << result.err;
    // The first newline must be the last character, so the report is exactly one line. For an
    // empty report find() and size() - 1 both give npos, so it is starts_with that rules out
    // silence.
    EXPECT_TRUE(result.err.starts_with("veldran: ") && result.err.find('\n') == result.err.size() - 1)
        << c.name << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(files.gif())) << c.name;
    // This matters most for the case that names the show as its own output, where --force would
    // otherwise allow the overwriting.
    EXPECT_EQ(bytesOf(files.show()), showBytes) << c.name;
  }
}

TEST(PreviewCommand, ReplacesAnOutputOnlyWhenForced) {
  const PreviewFiles files(sampleBlock({1, 1, 0, 0, 5}));
  { std::ofstream(files.gif()) << "keep me"; }
  EXPECT_EQ(files.preview().exitCode, 1);
  // All seven bytes must still be there: a refused run may not even truncate the old output.
  EXPECT_EQ(bytesOf(files.gif()), (std::vector<std::uint8_t>{'k', 'e', 'e', 'p', ' ', 'm', 'e'}));
  EXPECT_EQ(files.preview({"--force"}).exitCode, 0);
  EXPECT_EQ(readGif(files.gif()).size(), 32u);  // 640 ms of fades
}

TEST(PreviewCommand, ReportsProgressOnlyForLongShows) {
  const PreviewFiles slow(sampleBlock({1, 1, 0, 0, 255}));
  const auto slowResult = slow.preview();
  ASSERT_EQ(slowResult.exitCode, 0);
  // Two fades of 64 passes at 255 ms make 32640 ms, reported as 32.6 s. The quick show below, at
  // 15 ms a pass, lasts 1920 ms and must print nothing.
  EXPECT_EQ(slowResult.err, "veldran: rendering 32.6 s of show as 126 GIF frames\n");

  const PreviewFiles quick(sampleBlock({1, 1, 0, 0, 15}));
  const auto quickResult = quick.preview();
  ASSERT_EQ(quickResult.exitCode, 0);
  EXPECT_EQ(quickResult.err, "");
}

TEST(PreviewCommand, HelpDocumentsTheTimeline) {
  const auto result = runPreview({"--help"});
  EXPECT_EQ(result.exitCode, 0);
  for (const char* word : {"T_MS", "mode 13h", "upload", "tone HZ", "silence", "key", "mode 3", "exit CODE"}) {
    EXPECT_NE(result.out.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace selfshow::testing
