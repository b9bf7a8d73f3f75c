/*
 * Prints the usage text to standard output and returns the success exit code, so asking for help
 * counts as a run that went well. The text is one constant, with nothing filled in at run time.
 */
#include <cstdio>

#include "veldran/commands.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// A raw string: spaces and line breaks come out as typed, so the columns are aligned by hand, and
// a closing bracket directly followed by a double quote would end it early. The 100 megapixels and
// the list of formats are typed in here, not taken from kMaxImagePixels and kReadableFormats, so a
// change to either has to be made here too.
constexpr const char* kHelp = R"(veldran: makes self-showing pictures: a copy of a show program (for Linux, for
MS-DOS, or a web page) with one 320×200, 256-colour picture appended, which
shows itself when run or opened.

Usage:
  veldran make IMAGE -o OUT [options]   make a self-showing picture from an image
  veldran info FILE                     what a self-showing file holds, of any kind
  veldran extract FILE -o PNG [--force] the picture back out, as an indexed PNG
  veldran demo -o OUT [options]         a self-showing demo picture drawn in code
  veldran preview FILE -o OUT.gif ...   the show as an animated GIF (see veldran preview --help)
  veldran --help | --version

Show settings (make and demo):
  --no-fade-in       show the picture at once instead of fading it in
  --no-fade-out      end at once after the key instead of fading out
  --tone-in          a rising tone during the fade-in
  --tone-out         a falling tone during the fade-out
  --tones            both tones (the demo has them already)
  --no-tones         neither tone
  --delay MS         wait after each fade step, 0 to 255 ms (default 15)

Picture options (make and demo):
  -o, --output OUT   the file to write; it is made executable
  --fit MODE         contain (default): the whole image, black borders;
                     cover: fill the screen, cropping the edges;
                     stretch: fill the screen, ignoring the shape
  --dither LEVEL     0 (none) to 1 (full, default)
  --target KIND      linux, dos or html: the kind of picture (default: from
                     OUT's name: .exe is dos, .html or .htm html, else linux)
  --program FILE     the show program to copy (default: selfshow, selfshow.exe
                     or selfshow.html beside veldran, then the installed one)
  --force            replace OUT if it exists

IMAGE may be PNG, JPEG, GIF, BMP, PCX, TGA, TIFF, WebP, QOI or PNM, up to
100 megapixels. An image of exactly 320×200 is taken as VGA art: it is not
resized, and if it has a palette of at most 255 colours that palette is kept.

Exit codes: 0 done, 1 bad input (an unreadable image, a bad option value,
an OUT that exists), 2 usage error.
)";

}  // namespace

int printHelp() {
  // fputs takes the text as it is, so a percent sign in it would need no escaping. It adds no
  // newline; the last one is the text's own.
  std::fputs(kHelp, stdout);
  return kExitOk;
}

}  // namespace selfshow::veldran
