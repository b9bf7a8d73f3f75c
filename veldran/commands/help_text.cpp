#include <cstdio>
#include <string>
#include <string_view>

#include "veldran/commands/commands.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::string_view kAbout = R"(veldran: makes self-showing pictures: a copy of a show program (for Linux, for
MS-DOS, or a web page) with one 320×200, 256-colour picture appended, which
shows itself when run or opened.
)";

constexpr std::string_view kUsage = R"(
Usage:
  veldran make IMAGE -o OUT [options]   make a self-showing picture from an image
  veldran info FILE                     what a self-showing picture holds, of any kind
  veldran extract FILE -o PNG [--force] the picture back out, as an indexed PNG
  veldran demo -o OUT [options]         a self-showing demo picture drawn in code
  veldran preview FILE -o OUT.gif ...   the show as an animated GIF (see veldran preview --help)
  veldran COMMAND --help                one command's help
  veldran --help | --version | -V
)";

constexpr std::string_view kShowSettings = R"(
Show settings (make and demo):
  --no-fade-in       show the picture at once instead of fading it in
  --no-fade-out      end at once after the key instead of fading out
  --tone-in          a rising tone during the fade-in
  --tone-out         a falling tone during the fade-out
  --tones            both tones (the demo has them already)
  --no-tones         neither tone
  --delay MS         wait after each fade step, 0 to 255 ms (default 15)
)";

constexpr std::string_view kPictureOptions = R"(
Picture options (make and demo):
  -o, --output OUT   the file to write; a linux picture is made executable
                     (it runs here), windows, dos and html pictures are not
  --target KIND      linux, windows, dos or html: the kind of picture
                     (default: from OUT's name: .exe is windows, which MS-DOS
                     runs too, .html or .htm html, else linux)
  --fit MODE         contain (default): the whole image, black borders;
                     cover: fill the screen, cropping the edges;
                     stretch: fill the screen, ignoring the shape
  --dither LEVEL     0 (none) to 1 (full, default); give 0 for flat art
                     (logos, cartoons, pixel art), which dithering speckles
  --program FILE     the show program to copy (default: selfshow,
                     selfshow-windows.exe, selfshow.exe or selfshow.html beside
                     veldran, then the installed one)
  --force            replace OUT if it exists
)";

constexpr std::string_view kImages = R"(
IMAGE may be PNG, JPEG, GIF, BMP, PCX, TGA, TIFF, WebP, QOI or PNM, up to
100 megapixels. An image of exactly 320×200 is taken as VGA art: it is not
resized, and if it has a palette of at most 255 colours that palette is kept.
)";

constexpr std::string_view kInfo = R"(Usage: veldran info FILE

What a self-showing picture (of any kind: linux, windows, dos or html)
holds: its kind and where it runs, its sizes, the show settings, how its block measures up to the rules a
writer follows, and how long its fades take, as the show itself runs them.
A file that is not a picture is refused.
)";

constexpr std::string_view kExtract = R"(Usage: veldran extract FILE -o PNG [--force]

Writes the picture of a self-showing picture (of any kind) as an indexed
PNG, in the colours the display shows.
  -o, --output PNG   the file to write
  --force            replace it if it exists
)";

constexpr std::string_view kExitCodes = R"(
Exit codes: 0 done, 1 bad input (an unreadable image, a bad option value,
an OUT that exists, a file that is not a picture), 2 usage error.
)";

void print(std::FILE* to, std::initializer_list<std::string_view> parts) {
  for (const std::string_view part : parts) std::fwrite(part.data(), 1, part.size(), to);
}

}  // namespace

int printHelp() {
  print(stdout, {kAbout, kUsage, kShowSettings, kPictureOptions, kImages, kExitCodes});
  return kExitOk;
}

void printUsage(std::FILE* to) { print(to, {kAbout, kUsage}); }

int printCommandHelp(std::string_view command) {
  if (command == "make") {
    print(stdout,
          {"Usage: veldran make IMAGE -o OUT [options]\n", kShowSettings, kPictureOptions, kImages, kExitCodes});
  } else if (command == "demo") {
    print(stdout, {"Usage: veldran demo -o OUT [options]\n\nA picture drawn in code, with fades and tones on.\n",
                   kShowSettings, kPictureOptions, kExitCodes});
  } else if (command == "info") {
    print(stdout, {kInfo, kExitCodes});
  } else {
    print(stdout, {kExtract, kExitCodes});
  }
  return kExitOk;
}

}  // namespace selfshow::veldran
