// What a newcomer meets first: the help of each command, a misspelt
// command, names of OUT that will not work as meant, standard input, several
// images in one run, and outputs named for a format they are not.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>

#include "tests/veldran/fake_program.h"
#include "tests/veldran/veldran_fixture.h"
#include "veldran/kinds/self_showing_file.h"

namespace selfshow::veldran::testing {
namespace {

TEST(FirstUse, EachCommandHasItsOwnHelpAsHelpCommandOrCommandHelp) {
  for (const std::string command : {"make", "info", "extract", "demo", "preview"}) {
    const VeldranRun asked = runVeldran({"help", command});
    const VeldranRun flag = runVeldran({command, "--help"});
    ASSERT_EQ(asked.exitCode, 0) << command << ": " << asked.err;
    EXPECT_EQ(asked.out, flag.out) << command;
    // Two identical texts would also pass if both were the general help, so the usage line has to
    // name the command itself.
    EXPECT_TRUE(asked.out.starts_with("Usage: veldran " + command)) << asked.out;
  }
  // info writes no file: nothing of an OUT in its help.
  EXPECT_EQ(runVeldran({"info", "--help"}).out.find("OUT"), std::string::npos);
}

TEST(FirstUse, AMisspeltCommandGetsASuggestion) {
  const VeldranRun run = runVeldran({"mkae", "in.png"});
  // A mistake in the command line gives 2; an image that cannot be read or an output named for the
  // wrong format gives 1 in the tests below.
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.err.find("unknown command 'mkae' (did you mean 'make'?)"), std::string::npos) << run.err;
  EXPECT_NE(runVeldran({"help", "pereview"}).err.find("did you mean 'preview'"), std::string::npos);
}

TEST(FirstUse, AnOutNameThatWillNotWorkAsMeantIsWarnedOf) {
  const TempFolder folder;
  savePng(folder / "in.png", photoLike(32, 24));
  writeBytes(folder / "selfshow.exe", fakeShowProgram("dos"));
  struct Case {
    std::string out;
    std::vector<std::string> more;
    std::string warning;  // empty: none
  };
  // The expected short names are the first six letters in capitals and ~1. "my photo" has only 8
  // characters, but its space rules it out as a DOS name and is dropped, which leaves MYPHOT~1.
  // Lower case alone is no reason to warn, as photo.exe shows.
  const Case cases[] = {
      {"holidayphoto.EXE",
       {},
       "'holidayphoto.EXE' is no DOS name (8 characters, a dot and 3): DOS will show it as "
       "HOLIDA~1.EXE"},
      {"my photo.exe", {}, "DOS will show it as MYPHOT~1.EXE"},
      {"PHOTO.EXE", {}, ""},
      {"photo.exe", {}, ""},
      {"holidayphoto.EXE", {"--quiet"}, ""},
      {"pic.html", {}, "pic.html' is named as a picture for html, but --target makes it one for dos"},
  };
  for (const Case& c : cases) {
    // All cases write into the one folder and holidayphoto.EXE comes up twice, so --force is
    // needed for the later run to replace the earlier file.
    std::vector<std::string> args{"make",         folder / "in.png", "-o",
                                  folder / c.out, "--program",       folder / "selfshow.exe",
                                  "--force",      "--target",        "dos"};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const VeldranRun run = runVeldran(args);
    // A warning does not fail the run: the picture is still made and the exit code stays 0.
    ASSERT_EQ(run.exitCode, 0) << c.out << ": " << run.err;
    if (c.warning.empty()) {
      // Standard error has to be wholly empty here, so an unrelated message fails the case too.
      EXPECT_EQ(run.err, "") << c.out;
    } else {
      EXPECT_NE(run.err.find("veldran: warning: "), std::string::npos) << c.out;
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << c.out << ": " << run.err;
    }
  }
}

TEST(FirstUse, AnImageComesFromStandardInputAndOutJoinedToItsOption) {
  const TempFolder folder;
  savePng(folder / "in.png", photoLike(32, 24));
  // Run through the shell, which does the `<` redirection; there is no space between -o and its
  // path, as that joined form is what is tested.
  const std::string command = std::string(VELDRAN_PATH) + " make - -o" + (folder / "out").string() + " --program " +
                              showProgram(folder).string() + " < " + (folder / "in.png").string();
  const int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // Reading the output back throws if it is not a whole self-showing file, which the exit code
  // alone would not tell.
  EXPECT_NO_THROW((void)readSelfShowingFile(folder / "out"));

  // With /dev/null as input, a run that does try to read gets the end of file at once instead of
  // waiting at a terminal.
  const std::string twice =
      std::string(VELDRAN_PATH) + " make - - -d " + folder.path().string() + " </dev/null 2>/dev/null";
  const int refused = std::system(twice.c_str());
  // Code 2 marks the arguments as refused; a run that merely found the empty input unreadable
  // would be expected to give 1.
  EXPECT_TRUE(WIFEXITED(refused) && WEXITSTATUS(refused) == 2) << "standard input read twice";
}

TEST(FirstUse, SeveralImagesGoIntoAFolderEachOnItsOwn) {
  const TempFolder folder;
  std::filesystem::create_directory(folder / "in");
  std::filesystem::create_directory(folder / "out");
  savePng(folder / "in" / "sea.png", photoLike(32, 24));
  // Only the first four of the PNG signature's eight bytes. The file stands between two good ones,
  // so sky.png shows that the run goes on after a failure.
  writeBytes(folder / "in" / "broken.png", {0x89, 'P', 'N', 'G'});
  savePng(folder / "in" / "sky.png", photoLike(24, 32));
  const VeldranRun run =
      runVeldran({"make", folder / "in" / "sea.png", folder / "in" / "broken.png", folder / "in" / "sky.png", "-d",
                  folder / "out", "--program", showProgram(folder)});
  EXPECT_EQ(run.exitCode, 1) << "the worst of them";
  // One line for the one failure: the good images add nothing to standard error.
  EXPECT_EQ(run.errLines().size(), 1u) << run.err;
  EXPECT_NE(run.err.find("broken.png"), std::string::npos) << run.err;
  std::vector<std::string> made;
  for (const auto& entry : std::filesystem::directory_iterator(folder / "out")) made.push_back(entry.path().filename());
  // A directory iterator gives entries in no set order, so they are sorted before comparing.
  std::ranges::sort(made);
  EXPECT_EQ(made, (std::vector<std::string>{"sea", "sky"}));
}

TEST(FirstUse, OutputsNamedForAnotherFormatAreRefused) {
  const TempFolder folder;
  // The cases below need a real picture to read, so the test stops here if demo cannot make one.
  ASSERT_EQ(runVeldran({"demo", "-o", folder / "picture", "--program", showProgram(folder)}).exitCode, 0);
  const std::string picture = folder / "picture";
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{"extract", picture, "-o", folder / "e.jpg"}, "-o is written as a PNG: give it a name ending in .png"},
      {{"preview", picture, "-o", folder / "p.mp4"}, "-o is written as a GIF: give it a name ending in .gif"},
      {{"preview", picture, "-o", folder / "p.gif", "--wav", folder / "s.mp3"}, "--wav is written as a WAV file"},
  };
  for (const Case& c : cases) {
    const VeldranRun run = runVeldran(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // Names are checked before anything is written: in the last case p.gif is a fitting name, yet it
  // must not be left behind when --wav is refused.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"picture"}));
  // Has to follow the check of the folder's names, since this run succeeds and adds E.PNG.
  EXPECT_EQ(runVeldran({"extract", picture, "-o", folder / "E.PNG"}).exitCode, 0) << "any case";
}

}  // namespace
}  // namespace selfshow::veldran::testing
