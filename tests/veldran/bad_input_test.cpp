// Each bad input gets one line "veldran: ..." on standard error, its exit
// code, and leaves the output as it was: absent, or with its old bytes.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <functional>

#include "tests/veldran/fake_program.h"
#include "tests/veldran/veldran_fixture.h"

namespace selfshow::veldran::testing {
namespace {

// The folder of one case: an input image, the show program and, if the case
// wants one, an OUT that is already there.
struct CaseFolder {
  // Declared first because the initialisers of the paths below use it, and members are initialised
  // in the order of their declaration.
  TempFolder folder;
  std::filesystem::path image = folder / "in.png";
  // The cases that name this program's kind in their message expect linux.
  std::filesystem::path program = showProgram(folder);
  std::filesystem::path out = folder / "out";
};

// The test runs setUp first and calls args afterwards on the same CaseFolder, so a setUp may point
// image, program or out elsewhere and the command line follows. Exit code 1 stands for a bad file
// or a bad option value, 2 for a command line that is put together wrongly.
struct BadCase {
  std::string name;
  std::function<void(CaseFolder&)> setUp;
  std::function<std::vector<std::string>(const CaseFolder&)> args;
  int exitCode;
  std::string message;  // a part of the one line on standard error
  // GoogleTest finds this by argument-dependent lookup and prints the case's name; without it a
  // failure would show the struct as raw bytes.
  friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

// The plain command line, with neither --force nor --target; each path turns into a std::string by
// its implicit conversion.
std::vector<std::string> make(const CaseFolder& f) { return {"make", f.image, "-o", f.out, "--program", f.program}; }
// The additions come after everything make() gives, so an option repeated in `more` is the second
// of its name, as TwoOutputs needs.
std::vector<std::string> makeWith(const CaseFolder& f, std::vector<std::string> more) {
  auto args = make(f);
  args.insert(args.end(), more.begin(), more.end());
  return args;
}
// Also serves as the whole setUp of cases whose fault is in the arguments, so that the image
// cannot be what is refused.
void goodImage(CaseFolder& f) { savePng(f.image, photoLike(64, 48)); }
// The case's show program with `count` bytes of a block behind it.
void writePicture(const CaseFolder& f, std::size_t count, std::filesystem::path at = {}) {
  // resize fills with zeros, so the block is all zero bytes. kBlockSize gives a whole picture; the
  // cases for a wrong length pass twice that, or one byte less. The program is read from
  // f.program, so a case must call this before it points f.program elsewhere.
  auto bytes = readBytes(f.program);
  bytes.resize(bytes.size() + count);
  writeBytes(at.empty() ? f.image : at, bytes);
}

// An entry gives name, setUp, args, exit code and message, in the order of BadCase's fields. The
// message has to be particular enough that a refusal for another reason does not match it.
std::vector<BadCase> badCases() {
  return {
      {"CorruptPng",
       [](CaseFolder& f) {
         goodImage(f);
         auto bytes = readBytes(f.image);
         // The signature (8 bytes) and the IHDR chunk (25) end at byte 33, so the header and its
         // size stay readable and the failure comes from the decoding. The file keeps its length;
         // the values wrap at 256: byte 40 becomes 520 - 512 = 8.
         for (std::size_t i = 40; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 13);
         writeBytes(f.image, bytes);
       },
       make, 1, "in.png': cannot decode the PNG image"},
      {"TruncatedPng",
       [](CaseFolder& f) {
         goodImage(f);
         auto bytes = readBytes(f.image);
         // The half that is kept must still hold the header, since the message expected is about
         // the data; HeaderCutShort covers the header.
         bytes.resize(bytes.size() / 2);
         writeBytes(f.image, bytes);
       },
       make, 1, "the PNG data is cut short"},
      {"PngChunkPastTheEnd",
       [](CaseFolder& f) {
         // A damaged length: a chunk behind IHDR that claims 256 MiB. Read as
         // it stands, the decoder spends minutes on it.
         goodImage(f);
         auto bytes = readBytes(f.image);
         // The length 0x10000007 is the 7 bytes a tIME chunk holds with one high bit set in
         // addition. The 7 data bytes are there, but no checksum follows them.
         const std::vector<std::uint8_t> chunk = {0x10, 0, 0, 7, 't', 'I', 'M', 'E', 7, 0xEA, 12, 22, 2, 34, 41};
         // 33 is the first byte behind IHDR: 8 of signature, then 4 of length, 4 of type, 13 of
         // data and 4 of checksum.
         bytes.insert(bytes.begin() + 33, chunk.begin(), chunk.end());
         writeBytes(f.image, bytes);
       },
       make, 1, "the PNG data is cut short"},
      {"SvgBehindAJpegHeader",
       [](CaseFolder& f) {
         // The header says a JPEG of 257×257; SDL_image's own sniffing would
         // find "<svg" and draw it at 9000×9000, past the size check.
         f.image = f.folder / "in.jpg";
         // FF D8 opens a JPEG, the next FF is a fill byte, and FF C7 is a frame header: 11 08 its
         // length, 01 the precision, then height and width, each 01 01, which is 0x0101 = 257. The
         // last \x01 ends before "<svg" because "<" is no hexadecimal digit.
         const std::string svg =
             "\xFF\xD8\xFF\xFF\xC7\x11\x08\x01\x01\x01\x01\x01<svg xmlns=\"http://www.w3.org/2000/svg\" "
             "width=\"9000\" height=\"9000\"><rect width=\"9000\" height=\"9000\" fill=\"red\"/></svg>";
         writeBytes(f.image, std::vector<std::uint8_t>(svg.begin(), svg.end()));
       },
       make, 1, "cannot decode the JPEG image"},
      // The screen in the header is small; the image's own size is what
      // would be allocated, and is checked.
      {"GifImageLargerThanItsScreen",
       [](CaseFolder& f) {
         f.image = f.folder / "in.gif";
         // GIF numbers have the low byte first: 16, 0 is a screen side of 16, and 0x60, 0xEA is
         // 0xEA60 = 60000. 0x80 announces a colour table of two entries, the six bytes before the
         // image's mark 0x2C.
         writeBytes(f.image,
                    {'G',  'I', 'F', '8', '9', 'a',  16,   0,    16,   0, 0x80, 0, 0, 0, 0, 0, 255, 255, 255,  // screen
                     0x2C, 0,   0,   0,   0,   0x60, 0xEA, 0x60, 0xEA, 0, 2,    0});  // an image of 60000×60000
       },
       make, 1, "60000×60000 pixels, more than veldran takes"},
      {"HeaderCutShort",
       [](CaseFolder& f) {
         // The whole signature and two bytes of the first chunk's length: enough to be known as a
         // PNG, too little to give a size.
         writeBytes(f.image, {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0});
       },
       make, 1, "PNG header is cut short"},
      {"NotAnImage",
       [](CaseFolder& f) {
         f.image = f.folder / "notes.txt";
         writeBytes(f.image, {'h', 'e', 'l', 'l', 'o', '\n'});
       },
       make, 1, "is not an image veldran can read"},
      // Told from its first bytes, not read: a sparse file of 2 GiB.
      {"LargeFileThatIsNoImage",
       [](CaseFolder& f) {
         writeBytes(f.image, {'h', 'i'});
         // The size is widened before the shift because 2 << 30 is 2147483648, one more than a
         // 32-bit int holds. Growing the file this way writes no data.
         std::filesystem::resize_file(f.image, std::uintmax_t{2} << 30);
       },
       make, 1, "is not an image veldran can read"},
      {"MissingImage", [](CaseFolder& f) { f.image = f.folder / "nowhere.png"; }, make, 1, "cannot read"},
      {"AbsurdDimensions",
       [](CaseFolder& f) {
         // A valid-looking PNG header of 100000×100000 and nothing behind it.
         writeBytes(f.image, {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0,    0, 0, 13, 'I', 'H', 'D',
                              'R',  0,   1,   0x86, 0xA0, 0,    1,    0x86, 0xA0, 8, 6, 0,  0,   0});
       },
       make, 1, "100000×100000 pixels, more than veldran takes"},
      {"UnwritableOut",
       [](CaseFolder& f) {
         goodImage(f);
         writeBytes(f.folder / "file", {1});
         f.out = f.folder / "file" / "out";  // a folder that is a file: refused even for root
       },
       make, 1, "cannot write"},
      {"ExistingOutWithoutForce",
       [](CaseFolder& f) {
         goodImage(f);
         // Known old bytes, which the test reads before and after the run to see that a refusal
         // leaves them alone.
         writeBytes(f.out, {'o', 'l', 'd'});
       },
       make, 1, "already exists; pass --force"},
      {"OutIsTheInput",
       [](CaseFolder& f) {
         goodImage(f);
         // Comparing the two paths as text would not find this; they are one file only by its
         // identity on disk. --force is given so that the refusal of an existing OUT does not come
         // first.
         std::filesystem::create_hard_link(f.image, f.out);  // another name, the same file
       },
       [](const CaseFolder& f) { return makeWith(f, {"--force"}); }, 1, "is the same file as"},
      {"OutIsTheProgram",
       [](CaseFolder& f) {
         goodImage(f);
         f.out = f.folder / "copy";
         // The bytes are read before f.program is moved to the copy, and the link is made after,
         // so OUT leads to the very file that --program names.
         writeBytes(f.folder / "own-program", readBytes(f.program));
         f.program = f.folder / "own-program";
         std::filesystem::create_symlink(f.program, f.out);
       },
       [](const CaseFolder& f) { return makeWith(f, {"--force"}); }, 1, "is the same file as"},
      // OUT is replaced by a new file: whatever else is there must not be.
      {"OutIsAFifo",
       [](CaseFolder& f) {
         goodImage(f);
         // A failed ASSERT returns from this lambda only, not from the test. Opening a FIFO can
         // block until the other end is opened, so the refusal has to come from the file's type.
         ASSERT_EQ(::mkfifo(f.out.c_str(), 0600), 0);
       },
       [](const CaseFolder& f) { return makeWith(f, {"--force"}); }, 1, "is not a regular file"},
      {"OutLinksToADevice",
       [](CaseFolder& f) {
         goodImage(f);
         std::filesystem::create_symlink("/dev/null", f.out);
       },
       [](const CaseFolder& f) { return makeWith(f, {"--force"}); }, 1, "is not a regular file"},
      {"OutIsASocket",
       [](CaseFolder& f) {
         goodImage(f);
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         // The address was zeroed and one byte is held back, so the path stays zero-terminated. A
         // longer path would be cut, so the temporary folder's path has to be short.
         f.out.string().copy(address.sun_path, sizeof address.sun_path - 1);
         // bind makes the socket's entry in the folder, and closing the descriptor does not remove
         // it, so OUT is still there for the run.
         ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
       },
       [](const CaseFolder& f) { return makeWith(f, {"--force"}); }, 1, "is not a regular file"},
      {"PreviewOfAFifo", [](CaseFolder& f) { ASSERT_EQ(::mkfifo(f.image.c_str(), 0600), 0); },
       [](const CaseFolder& f) {
         return std::vector<std::string>{"preview", f.image, "-o", f.out};
       },
       1, "not a regular file"},
      {"MissingProgram",
       [](CaseFolder& f) {
         goodImage(f);
         f.program = f.folder / "no-selfshow";
       },
       make, 1, "cannot read the show program"},
      {"ImageIsAFolder", [](CaseFolder& f) { f.image = f.folder.path(); }, make, 1, "not a regular file"},
      {"DelayTooLong", goodImage,
       [](const CaseFolder& f) {
         // 256 is the first value past the range.
         return makeWith(f, {"--delay", "256"});
       },
       1, "--delay takes a whole number of milliseconds from 0 to 255"},
      {"DelayNotANumber", goodImage,
       [](const CaseFolder& f) {
         return makeWith(f, {"--delay", "fast"});
       },
       1, "--delay takes"},
      {"UnknownFit", goodImage,
       [](const CaseFolder& f) {
         return makeWith(f, {"--fit", "zoom"});
       },
       1, "--fit takes contain, cover or stretch"},
      {"DitherOutOfRange", goodImage,
       [](const CaseFolder& f) {
         return makeWith(f, {"--dither", "1.5"});
       },
       1, "--dither takes a level from 0"},
      {"TwoOutputs", goodImage,
       [](const CaseFolder& f) {
         return makeWith(f, {"-o", (f.folder / "b").string()});
       },
       2, "-o is given twice"},
      {"OutsFolderMissing", goodImage,
       [](const CaseFolder& f) {
         return std::vector<std::string>{"make",      f.image,  "-o", (f.folder / "none" / "x").string(),
                                         "--program", f.program};
       },
       1, "its folder"},
      // Every output is checked before any is written.
      {"PreviewWavFolderMissing", [](CaseFolder& f) { writePicture(f, kBlockSize); },
       [](const CaseFolder& f) {
         // The picture and OUT are both good and only the --wav path fails, so a GIF written
         // before that check would show up in the test's list of names.
         return std::vector<std::string>{"preview", f.image, "-o",
                                         f.out,     "--wav", (f.folder / "none" / "x.wav").string()};
       },
       1, "does not exist"},
      {"OutIsStandardOutput", goodImage,
       [](const CaseFolder& f) { return std::vector<std::string>{"make", f.image, "-o", "-", "--program", f.program}; },
       2, "-o - would be standard output"},
      {"ImageTooWideToShow", [](CaseFolder& f) { savePng(f.image, photoLike(2000, 1)); }, make, 1,
       "fitted whole to the screen it is less than a pixel high"},
      {"UnknownOption", goodImage, [](const CaseFolder& f) { return makeWith(f, {"--sparkle"}); }, 2,
       "unknown option --sparkle"},
      {"OptionWithoutValue", goodImage, [](const CaseFolder& f) { return makeWith(f, {"--delay"}); }, 2,
       "--delay needs a value"},
      {"NoOutput", goodImage,
       [](const CaseFolder& f) {
         return std::vector<std::string>{"make", f.image};
       },
       2, "make needs -o OUT, or -d FOLDER for several images"},
      {"NoImage", goodImage,
       [](const CaseFolder& f) {
         return std::vector<std::string>{"make", "-o", f.out};
       },
       2, "make needs at least 1 file name"},
      {"TwoImages", goodImage, [](const CaseFolder& f) { return makeWith(f, {f.image}); }, 2,
       "-o names one OUT for one image; give -d FOLDER for several"},
      // Both would be written to out/in: the second over the first.
      {"TwoImagesOntoOneOut",
       [](CaseFolder& f) {
         goodImage(f);
         saveJpeg(f.folder / "in.jpg", photoLike(64, 48));
       },
       [](const CaseFolder& f) {
         // --force and a folder that exists leave the clash between the two names as the only
         // reason to refuse.
         return std::vector<std::string>{"make",          f.image,   f.folder / "in.jpg", "-d",
                                         f.folder.path(), "--force", "--program",         f.program};
       },
       2, "in.jpg' would both be written to"},
      {"FolderMissingForSeveral",
       [](CaseFolder& f) {
         goodImage(f);
         savePng(f.folder / "b.png", photoLike(8, 8));
       },
       [](const CaseFolder& f) {
         // The images have different names, in.png and b.png, so the missing folder is what gets
         // refused, not a clash.
         return std::vector<std::string>{"make",      f.image,  f.folder / "b.png", "-d", f.folder / "none",
                                         "--program", f.program};
       },
       1, "none' does not exist; make it first"},
      {"CropWithContain", goodImage,
       [](const CaseFolder& f) {
         return makeWith(f, {"--fit", "contain", "--crop", "top"});
       },
       2, "--crop chooses what --fit cover keeps"},
      {"UnknownCrop", goodImage,
       [](const CaseFolder& f) {
         return makeWith(f, {"--crop", "middle"});
       },
       1, "--crop takes top, centre, bottom, left or right, not 'middle'"},
      {"OptionsAfterDoubleDash", goodImage,
       [](const CaseFolder& f) {
         return std::vector<std::string>{"make", "--", f.image, "-o", f.out};
       },
       2, "-o after -- is a file name; give the options before --"},
      {"PreviewOfNothing", [](CaseFolder& f) { writePicture(f, kBlockSize); },
       [](const CaseFolder& f) {
         return std::vector<std::string>{"preview", f.image};
       },
       2, "preview needs -o OUT.gif, --wav OUT.wav or --timeline"},
      {"UnknownCommand", goodImage, [](const CaseFolder&) { return std::vector<std::string>{"paint"}; }, 2,
       "unknown command 'paint'"},
      {"InfoOnATooSmallFile", [](CaseFolder& f) { writeBytes(f.image, std::vector<std::uint8_t>(kBlockSize, 0)); },
       [](const CaseFolder& f) {
         // The file is exactly one block of zeros: long enough for a block, with no room for a
         // program before it.
         return std::vector<std::string>{"info", f.image};
       },
       1, "is not a self-showing picture"},
      {"ExtractFromATooSmallFile", [](CaseFolder& f) { writeBytes(f.image, std::vector<std::uint8_t>(1000, 0)); },
       [](const CaseFolder& f) {
         return std::vector<std::string>{"extract", f.image, "-o", f.out};
       },
       1, "is not a self-showing picture"},
      // Only a show program of ours followed by one block is a picture; the
      // show would run anything at least a block long.
      {"InfoOfAnImage", goodImage,
       [](const CaseFolder& f) {
         return std::vector<std::string>{"info", f.image};
       },
       1, "in.png' is not a self-showing picture (it does not begin with a show program)"},
      {"ExtractOfAnImage", goodImage,
       [](const CaseFolder& f) {
         return std::vector<std::string>{"extract", f.image, "-o", f.out};
       },
       1, "is not a self-showing picture"},
      {"PreviewOfAnImage", goodImage,
       [](const CaseFolder& f) {
         // --timeline asks for text on standard output, and the test wants that empty: the refusal
         // must come before anything is printed.
         return std::vector<std::string>{"preview", f.image, "-o", f.out, "--timeline"};
       },
       1, "is not a self-showing picture"},
      {"InfoOfABareProgram", [](CaseFolder&) {},
       [](const CaseFolder& f) {
         return std::vector<std::string>{"info", f.program};
       },
       1, "is the bare show program for linux, with no picture"},
      {"InfoOfAPictureWithTwoBlocks", [](CaseFolder& f) { writePicture(f, 2 * kBlockSize); },
       [](const CaseFolder& f) {
         return std::vector<std::string>{"info", f.image};
       },
       1,
       std::to_string(2 * kBlockSize) + " bytes follow the show program for linux, where a picture has " +
           std::to_string(kBlockSize)},
      {"ExtractOfAPictureCutShort", [](CaseFolder& f) { writePicture(f, kBlockSize - 1); },
       [](const CaseFolder& f) {
         // 64779 is kBlockSize - 1, written out here, so a change of the block's size has to
         // change this message too.
         return std::vector<std::string>{"extract", f.image, "-o", f.out};
       },
       1, "64779 bytes follow the show program"},
      {"ProgramIsAnImage",
       [](CaseFolder& f) {
         goodImage(f);
         f.program = f.image;
       },
       make, 1, "in.png' is not a show program"},
      {"ProgramIsAPicture",
       [](CaseFolder& f) {
         goodImage(f);
         // Written to a path of its own so that f.image stays a good image, and before f.program
         // is moved, because writePicture reads the bare program from there.
         writePicture(f, kBlockSize, f.folder / "picture");
         f.program = f.folder / "picture";
       },
       make, 1, "is a picture, not a bare show program"},
      {"ProgramIsHuge",
       [](CaseFolder& f) {
         goodImage(f);
         f.program = f.folder / "sparse";
         // The file begins as a DOS program does, so its first two bytes alone do not rule it out;
         // the message gives its size, 2 × 2^30 = 2147483648 bytes.
         writeBytes(f.program, {'M', 'Z'});
         std::filesystem::resize_file(f.program, std::uintmax_t{2} << 30);
       },
       make, 1, "is not a show program (it is 2147483648 bytes)"},
      {"ProgramCutShort",
       [](CaseFolder& f) {
         goodImage(f);
         auto bytes = readBytes(f.program);
         // One missing byte is the smallest cut, and it must be told apart from a file that is no
         // show program at all.
         bytes.pop_back();
         f.program = f.folder / "short-program";
         writeBytes(f.program, bytes);
       },
       make, 1, "is cut short"},
      {"ProgramOfAnotherKind", goodImage,
       [](const CaseFolder& f) {
         // The default program is the linux one, so the target and the program disagree; the next
         // case turns this round.
         return makeWith(f, {"--target", "dos"});
       },
       1, "is the show program for linux, not dos; give --target linux or the dos program"},
      {"DosProgramForALinuxOut",
       [](CaseFolder& f) {
         goodImage(f);
         f.program = f.folder / "selfshow.exe";
         // No --target is given, and for this OUT linux is expected; a dos program must not change
         // the kind quietly.
         writeBytes(f.program, fakeShowProgram("dos"));
       },
       make, 1, "is the show program for dos, not linux"},
      {"UnknownTarget", goodImage,
       [](const CaseFolder& f) {
         return makeWith(f, {"--target", "amiga"});
       },
       1, "--target takes linux, linux-arm64, windows, dos or html, not 'amiga'"},
  };
}

class BadInput : public ::testing::TestWithParam<BadCase> {};

// Each case runs in a folder of its own. The state of OUT and the folder's names are taken after
// setUp and before the run, then compared afterwards, so whatever setUp itself made does not count
// as a change.
TEST_P(BadInput, GetsItsMessageAndExitCodeAndLeavesOutUntouched) {
  CaseFolder f;
  GetParam().setUp(f);
  // symlink_status looks at a link itself, so the link to /dev/null counts as present and not as a
  // regular file. A path below a plain file, as in UnwritableOut, counts as absent.
  const bool outExisted = std::filesystem::exists(std::filesystem::symlink_status(f.out));
  const bool outIsFile = std::filesystem::is_regular_file(std::filesystem::symlink_status(f.out));
  // Only a regular file is read: reading the FIFO of OutIsAFifo would wait for a writer.
  const auto outBefore = outIsFile ? readBytes(f.out) : std::vector<std::uint8_t>{};
  const auto namesBefore = f.folder.names();

  const VeldranRun run = runVeldran(GetParam().args(f));

  EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
  // An ASSERT, as the checks after it take standard error to be a single line.
  ASSERT_EQ(run.errLines().size(), 1u) << run.err;
  // rfind with position 0 can match at the very start only, so this tests for the prefix.
  EXPECT_EQ(run.err.rfind("veldran: ", 0), 0u) << run.err;
  EXPECT_NE(run.err.find(GetParam().message), std::string::npos) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(std::filesystem::exists(std::filesystem::symlink_status(f.out)), outExisted);
  // Catches a FIFO, socket or link that was replaced by a new file of the same name, which the
  // check for existence would let pass.
  EXPECT_EQ(std::filesystem::is_regular_file(std::filesystem::symlink_status(f.out)), outIsFile);
  if (outIsFile) {
    EXPECT_EQ(readBytes(f.out), outBefore);
  }
  // Finds a temporary file left behind, and a second output written before the refusal.
  EXPECT_EQ(f.folder.names(), namesBefore) << "nothing written beside OUT";
}

// A valid image whose data stream inflates on far past it: the decoding
// stops at the image's last row (without that, every byte here is inflated,
// 200 MB of it, and the work grows with the file, not the image).
TEST(ImageData, PastTheImageIsNotDecoded) {
  const TempFolder folder;
  // Both sides must stay below 256: IHDR below gives each a single byte, with three zeros before
  // it.
  constexpr std::uint32_t kWidth = 64, kHeight = 48;
  std::vector<std::uint8_t> raw;
  for (std::uint32_t y = 0; y < kHeight; ++y) {
    raw.push_back(0);  // no filter
    // Three bytes for a pixel, so a row is 1 + 192 = 193 bytes and the image 48 × 193 = 9264.
    for (std::uint32_t x = 0; x < kWidth * 3; ++x) raw.push_back(static_cast<std::uint8_t>(x * 5 + y));
  }
  z_stream z{};
  ASSERT_EQ(deflateInit(&z, 1), Z_OK);
  // The whole compressed stream must fit in this 1 MiB: put never hands deflate more room, and its
  // loop goes on while input is left.
  std::vector<std::uint8_t> idat(1 << 20);
  z.next_out = idat.data();
  z.avail_out = static_cast<uInt>(idat.size());
  const auto put = [&](std::vector<std::uint8_t>& in, int flush) {
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(in.size());
    // Without Z_FINISH the loop ends when the input is used up. With it the input may be empty
    // from the start, and only Z_STREAM_END ends the loop.
    while (z.avail_in > 0 || flush == Z_FINISH) {
      if (deflate(&z, flush) == Z_STREAM_END) break;
    }
  };
  put(raw, Z_NO_FLUSH);
  std::vector<std::uint8_t> zeros(1 << 20, 0);
  for (int i = 0; i < 200; ++i) put(zeros, Z_NO_FLUSH);  // 200 MB more, in the same stream
  std::vector<std::uint8_t> none;
  // No new input, only the end of the stream, so the data is well-formed zlib that is merely too
  // long for the image.
  put(none, Z_FINISH);
  // Drops the unused rest of the buffer, which would otherwise go into the IDAT chunk as zeros.
  idat.resize(z.total_out);
  deflateEnd(&z);

  std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  // Appends one chunk: length, type, data, checksum, with the numbers high byte first. `start` is
  // taken after the length because the checksum covers the type and the data only.
  const auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(data.size() >> shift));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    const auto crc = crc32(0, png.data() + start, static_cast<uInt>(png.size() - start));
    for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(crc >> shift));
  };
  // After the two sizes: 8 bits a sample, colour type 2 (RGB), then the standard compression and
  // filter methods and no interlacing.
  chunk("IHDR", {0, 0, 0, kWidth, 0, 0, 0, kHeight, 8, 2, 0, 0, 0});
  chunk("IDAT", idat);
  chunk("IEND", {});
  writeBytes(folder / "in.png", png);

  const VeldranRun run =
      runVeldran({"make", folder / "in.png", "-o", folder / "out", "--program", showProgram(folder)});
  EXPECT_EQ(run.exitCode, 0) << run.err;
}

TEST(CommandLine, NoCommandPrintsTheUsageAsAUsageError) {
  const VeldranRun run = runVeldran({});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.out, "");
  EXPECT_NE(run.err.find("veldran make IMAGE -o OUT"), std::string::npos) << run.err;
}

TEST(CommandLine, AFailedWriteToStandardOutputFails) {
  const TempFolder folder;
  // An ASSERT, because without the picture "info" would also exit with 1, and the loop below would
  // pass for the wrong reason.
  ASSERT_EQ(runVeldran({"demo", "-o", folder / "picture", "--program", showProgram(folder)}).exitCode, 0);
  for (const std::string& args :
       std::vector<std::string>{"--help", "--version", "make --help", "info " + (folder / "picture").string()}) {
    // Writes to /dev/full fail with "no space left". Buffered output may meet that only when it is
    // flushed, so the program has to check the flush as well. The shell splits this line, so the
    // paths must hold no spaces.
    const int status = std::system((std::string(VELDRAN_PATH) + " " + args + " >/dev/full 2>/dev/null").c_str());
    // system returns a wait status, not an exit code; WIFEXITED rules out an end by a signal
    // before the code is read.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << args;
  }
}

TEST(OutputPath, VeldranItselfIsNeverReplaced) {
  const TempFolder folder;
  const auto veldran = folder / "veldran";
  // A copy is run and named as OUT, so a failure of this test costs the copy and not the program
  // under test. copy_file keeps the permissions, so the copy can be run.
  std::filesystem::copy_file(VELDRAN_PATH, veldran);
  const auto before = readBytes(veldran);
  const VeldranRun run = runVeldranAt(veldran, {"demo", "-o", veldran, "--force", "--program", showProgram(folder)});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.err.find("is veldran itself"), std::string::npos) << run.err;
  EXPECT_EQ(readBytes(veldran), before);
}

// The temporary file's name adds 12 bytes to OUT's: an OUT of a name's full
// length must still be written.
TEST(OutputPath, AnOutNameOfTheFullLengthIsWritten) {
  const TempFolder folder;
  // 255 bytes is the longest file name on common Linux file systems; with 12 more the temporary
  // name would be 267 and could not be created.
  const auto out = folder / std::string(255, 'p');
  const VeldranRun run = runVeldran({"demo", "-o", out, "--program", showProgram(folder)});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(std::filesystem::is_regular_file(out));
}

// The case's name becomes part of the test's name, so it must be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Cases, BadInput, ::testing::ValuesIn(badCases()),
                         [](const auto& test) { return test.param.name; });

}  // namespace
}  // namespace selfshow::veldran::testing
