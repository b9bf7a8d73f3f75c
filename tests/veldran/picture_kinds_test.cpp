// Pictures of each kind: the kind chosen by --target or OUT's name, the
// program of that kind found beside veldran, and every command reading the
// picture back and naming its kind. The DOS program here is a stand-in of
// the same shape (an MZ header and the mark): the show on the emulated PC
// reads any leading part.

#include <gtest/gtest.h>

#include "tests/veldran/fake_program.h"
#include "tests/veldran/veldran_fixture.h"

namespace selfshow::veldran::testing {
namespace {

// Gives the value on the line of veldran info that starts with the label, or an empty string if
// there is none. A newline put before both texts ties the match to the start of a line, the first
// included, and the space after the label keeps a longer word from matching.
std::string infoLine(const std::string& info, const std::string& label) {
  const auto at = ("\n" + info).find("\n" + label + " ");
  if (at == std::string::npos) return "";
  // The match counts from the added newline, so in info itself it is where the label starts. For
  // "kind   dos picture" it is 0; the search for the value starts at 4 and finds it at 7.
  const auto start = info.find_first_not_of(' ', at + label.size());
  // Without a closing newline the count becomes huge, and substr stops at the end of the text.
  return info.substr(start, info.find('\n', start) - start);
}

// veldran copied into a folder with a stand-in program of each kind beside
// it, as the build tree and the installed tree have them.
struct VeldranWithPrograms {
  // Declared first because the path below is built from it, and members are initialised in the
  // order they are declared.
  TempFolder folder;
  std::filesystem::path veldran = folder / "veldran";
  // The three lengths differ, so the size of a picture already tells which program went into it.
  std::vector<std::uint8_t> linuxProgram = fakeShowProgram("linux", 3000);
  std::vector<std::uint8_t> dosProgram = fakeShowProgram("dos", 2000);
  std::vector<std::uint8_t> windowsProgram = fakeShowProgram("windows", 5000);
  VeldranWithPrograms() {
    std::filesystem::copy_file(VELDRAN_PATH, veldran);
    writeBytes(folder / "selfshow", linuxProgram);
    writeBytes(folder / "selfshow.exe", dosProgram);
    writeBytes(folder / "selfshow-windows.exe", windowsProgram);
  }
  // Any name other than dos or windows gives the linux program. The reference is into this object
  // and lasts as long as it does.
  [[nodiscard]] const std::vector<std::uint8_t>& program(const std::string& kind) const {
    return kind == "dos" ? dosProgram : kind == "windows" ? windowsProgram : linuxProgram;
  }
};

TEST(PictureKinds, TheKindFollowsTargetOrOutsNameAndItsProgramIsFound) {
  const VeldranWithPrograms tree;
  savePng(tree.folder / "in.png", photoLike(64, 48));
  // The output name, the arguments added after it, and the kind that must come out.
  struct Case {
    std::string out;
    std::vector<std::string> more;
    std::string kind;
  };
  // Without --target, a last extension of .exe in any case means windows, and other names mean
  // linux: picture.exe.png ends in .png. A dos picture has to be asked for. --target wins over the
  // name, and its value too may be in any case.
  const Case cases[] = {
      {"picture", {}, "linux"},
      {"PICTURE.EXE", {}, "windows"},
      {"picture.Exe", {}, "windows"},
      {"picture.exe.png", {}, "linux"},
      {"named", {"--target", "dos"}, "dos"},
      {"dos-only.exe", {"--target", "dos"}, "dos"},
      {"named-too", {"--target", "Windows"}, "windows"},
      {"named.exe", {"--target", "linux"}, "linux"},
      {"NAMED", {"--target", "DOS"}, "dos"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args{"make", tree.folder / "in.png", "-o", tree.folder / c.out};
    args.insert(args.end(), c.more.begin(), c.more.end());
    const VeldranRun made = runVeldranAt(tree.veldran, args);
    ASSERT_EQ(made.exitCode, 0) << c.out << ": " << made.err;
    // The file must be the kind's program, byte for byte, then one block. The size is asserted
    // first so that the comparison stays within the file.
    const auto bytes = readBytes(tree.folder / c.out);
    const auto& program = tree.program(c.kind);
    ASSERT_EQ(bytes.size(), program.size() + kBlockSize) << c.out;
    EXPECT_TRUE(std::equal(program.begin(), program.end(), bytes.begin())) << c.out;
    // Only what this system runs is made executable.
    const auto perms = std::filesystem::status(tree.folder / c.out).permissions();
    EXPECT_EQ((perms & std::filesystem::perms::owner_exec) != std::filesystem::perms::none, c.kind == "linux") << c.out;

    const VeldranRun info = runVeldranAt(tree.veldran, {"info", tree.folder / c.out});
    ASSERT_EQ(info.exitCode, 0) << info.err;
    // info gets nothing but the file, so the kind and the program's length must come from its
    // contents, even for dos-only.exe, whose name would suggest windows.
    EXPECT_EQ(infoLine(info.out, "kind"), c.kind + " picture") << c.out;
    EXPECT_EQ(infoLine(info.out, "show program"),
              std::to_string(program.size()) + " bytes, then the picture (" + std::to_string(kBlockSize) + " bytes)");
  }
}

// The mark says the kind; the container only says how long the program is.
TEST(PictureKinds, AProgramIsKnownByItsMarkNotByItsContainer) {
  const auto withMarkOf = [](std::string_view form, std::string_view mark) {
    auto bytes = fakeShowProgram(form);
    const std::string text = kindNamed(mark).mark();
    std::copy(text.begin(), text.end(), bytes.begin() + 100);
    return bytes;
  };
  struct Case {
    std::string name;
    std::vector<std::uint8_t> bytes;
    std::string kind;  // empty: no program of ours
  };
  auto unmarked = fakeShowProgram("dos");
  // Clears the 40 bytes from 100 to 139, where the mark is, and keeps the MZ container around it.
  std::fill(unmarked.begin() + 100, unmarked.begin() + 140, std::uint8_t{0});
  // A program is found where mark and container agree. A mark in the wrong container gives no
  // program at all, neither the kind of the mark nor that of the container.
  const Case cases[] = {
      {"linux", fakeShowProgram("linux"), "linux"},
      {"dos", fakeShowProgram("dos"), "dos"},
      {"windows, the dos program its stub", fakeShowProgram("windows", 5000), "windows"},
      {"an MZ program without the mark", unmarked, ""},
      {"an ELF program with the dos mark", withMarkOf("linux", "dos"), ""},
      {"an MZ program with the linux mark", withMarkOf("dos", "linux"), ""},
  };
  for (const Case& c : cases) {
    const auto found = findProgram(c.bytes);
    EXPECT_EQ(found ? std::string(found->kind->name) : "", c.kind) << c.name;
    if (found) {
      // No block follows these programs, so the length found is that of the whole buffer.
      EXPECT_EQ(found->length, c.bytes.size()) << c.name;
    }
  }
}

TEST(PictureKinds, NoProgramOfTheKindSaysWhereItLooked) {
  const TempFolder folder;
  const auto veldran = folder / "veldran";
  // veldran is copied alone, with no program beside it. The .exe name below then asks for a
  // windows program that the folder lacks.
  std::filesystem::copy_file(VELDRAN_PATH, veldran);
  savePng(folder / "in.png", photoLike(16, 16));
  const VeldranRun run = runVeldranAt(veldran, {"make", folder / "in.png", "-o", folder / "x.exe"});
  EXPECT_EQ(run.exitCode, 1);
  // The message must give the full path tried beside veldran; the "or" after it shows that it goes
  // on to name another place.
  EXPECT_NE(
      run.err.find("no show program for windows found at '" + (folder / "selfshow-windows.exe").string() + "' or "),
      std::string::npos)
      << run.err;
  // The failed run leaves neither x.exe nor a temporary file.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.png", "veldran"}));
}

TEST(PictureKinds, ALinuxPictureNamedAsAnImageIsMadeWithAWarning) {
  const TempFolder folder;
  savePng(folder / "in.png", photoLike(16, 16));
  const VeldranRun run =
      runVeldran({"make", folder / "in.png", "-o", folder / "out.PNG", "--program", showProgram(folder)});
  EXPECT_EQ(run.exitCode, 0);
  ASSERT_EQ(run.errLines().size(), 1u) << run.err;
  EXPECT_NE(run.err.find("veldran: warning: "), std::string::npos);
  EXPECT_NE(run.err.find("is named as an image, but it will be a self-showing picture (linux)"), std::string::npos);
}

// The same block behind either program: the same picture to every command.
TEST(PictureKinds, ADosPictureReadsAsTheLinuxOneOfTheSameBlock) {
  const TempFolder folder;
  savePng(folder / "in.png", photoLike(80, 50));
  writeBytes(folder / "selfshow.exe", fakeShowProgram("dos"));
  const std::string linux = folder / "linux", dos = folder / "dos.exe";
  ASSERT_EQ(runVeldran({"make", folder / "in.png", "-o", linux, "--program", showProgram(folder)}).exitCode, 0);
  ASSERT_EQ(runVeldran({"make", folder / "in.png", "-o", dos, "--program", folder / "selfshow.exe", "--target", "dos"})
                .exitCode,
            0);

  for (const std::string& picture : {linux, dos}) {
    ASSERT_EQ(runVeldran({"extract", picture, "-o", picture + ".png"}).exitCode, 0) << picture;
  }
  EXPECT_EQ(readBytes(linux + ".png"), readBytes(dos + ".png"));
  const VeldranRun linuxTimeline = runVeldran({"preview", linux, "-o", linux + ".gif", "--timeline"});
  const VeldranRun dosTimeline = runVeldran({"preview", dos, "-o", dos + ".gif", "--timeline"});
  ASSERT_EQ(dosTimeline.exitCode, 0) << dosTimeline.err;
  EXPECT_EQ(dosTimeline.out, linuxTimeline.out);
  EXPECT_EQ(readBytes(dos + ".gif"), readBytes(linux + ".gif"));
  const VeldranRun info = runVeldran({"info", dos});
  EXPECT_EQ(infoLine(info.out, "kind"), "dos picture");
  EXPECT_EQ(infoLine(info.out, "fade-in time"), infoLine(runVeldran({"info", linux}).out, "fade-in time"));
}

// A page cut anywhere is damaged, whatever the cut takes: cut after its
// picture it still carries a whole own file, but the browser shows it plain
// black; cut inside or before it, the picture is gone. Every command calls it
// damaged (cut short).
TEST(PictureKinds, ACutOffWebPictureIsDamaged) {
  const TempFolder folder;
  savePng(folder / "in.png", photoLike(32, 24));
  const std::string page =
      "<!doctype html>\n<!-- selfshow show program for html -->\n<html>\n"
      "<script type=\"application/octet-stream\" id=\"own-file\"></script>\n"
      "<script>run()</script>\n</html>\n";
  writeBytes(folder / "selfshow.html", std::vector<std::uint8_t>(page.begin(), page.end()));
  const std::string picture = folder / "picture.html";
  ASSERT_EQ(runVeldran({"make", folder / "in.png", "-o", picture, "--program", folder / "selfshow.html"}).exitCode, 0);
  ASSERT_EQ(runVeldran({"info", picture}).exitCode, 0);

  const auto whole = readBytes(picture);
  const std::size_t element = page.find("<script type");
  for (const std::size_t length :
       {whole.size() - std::string("</script>\n</html>\n").size(), whole.size() / 2, element + 10, element - 1}) {
    writeBytes(picture, std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
    for (const std::vector<std::string>& command : {std::vector<std::string>{"info", picture},
                                                    {"extract", picture, "-o", folder / "out.png"},
                                                    {"preview", picture, "-o", folder / "out.gif"}}) {
      const VeldranRun run = runVeldran(command);
      EXPECT_EQ(run.exitCode, 1) << command[0];
      EXPECT_NE(run.err.find("picture.html' is a damaged selfshow web page (cut short)"), std::string::npos)
          << command[0] << ", cut at " << length << ": " << run.err;
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "out.png"));
  EXPECT_FALSE(std::filesystem::exists(folder / "out.gif"));
}

// A Windows picture cut anywhere between its DOS stub and the end of its
// Windows program is a cut Windows picture, not a DOS one with bytes behind.
TEST(PictureKinds, ACutWindowsPictureIsCalledOne) {
  const TempFolder folder;
  const std::vector<std::uint8_t> whole = fakeShowProgram("windows", 5000);
  const std::string picture = folder / "picture.exe";
  // Just past the stub, inside the PE headers, before and past the mark.
  for (const std::size_t length : {512u, 700u, 1050u, 3000u}) {
    writeBytes(picture, std::vector<std::uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(length)));
    const VeldranRun run = runVeldran({"info", picture});
    EXPECT_EQ(run.exitCode, 1) << length;
    EXPECT_NE(run.err.find("is a damaged picture for windows (cut short)"), std::string::npos)
        << "cut at " << length << ": " << run.err;
  }
}

}  // namespace
}  // namespace selfshow::veldran::testing
