// Writes a picture for the end-to-end tests and the measurements through
// veldran's own writer: the show program given, of the kind given, with a
// block of a test pattern and the settings asked for.
//   make_test_picture --target KIND --program PROGRAM --pattern PATTERN -o OUT [--leading BYTES]
//                     [SETTING=VALUE ...]
// KIND as veldran's --target takes it (linux, dos, html); --leading, for a
// page only, gives the file the show reads a leading part of that many bytes
// (the program's mark, then filler; 0: the block alone) in place of the mark
// veldran writes; SETTING one of the
// block's five (fadeInFlag fadeOutFlag toneInFlag toneOutFlag stepDelay),
// each 0 unless given. Both patterns reach level 63, so a fade makes exactly
// 64 passes:
//   quadrants  colour 1 (63, 32, 1) top left, 2 (0, 63, 0) top right,
//              3 (10, 20, 40) bottom left, 4 (63, 63, 63) bottom right; and
//              15 (63, 63, 63), which no pixel has, for the text the show
//              may draw over the picture ("^C")
//   stripes    the left half flat, colour 1 (63, 32, 1) above and 4
//              (10, 20, 40) below; the right half stripes 8 pixels wide,
//              colour 2 (black) and 3 (white) in turn, black from x = 160
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "picture/picture_block.h"
#include "veldran/kinds/html_picture.h"
#include "veldran/kinds/self_showing_file.h"
#include "veldran/kinds/show_program.h"
#include "veldran/veldran_error.h"

namespace {

using namespace selfshow;

struct Colour {
  std::size_t entry;
  std::uint8_t red, green, blue;
};

void setColours(PictureBlock& block, std::initializer_list<Colour> colours) {
  for (const Colour& c : colours) {
    block.blockPalette[3 * c.entry] = c.red;
    block.blockPalette[3 * c.entry + 1] = c.green;
    block.blockPalette[3 * c.entry + 2] = c.blue;
  }
}

template <typename ColourAt>
void paint(PictureBlock& block, ColourAt colourAt) {
  for (std::size_t y = 0; y < kScreenHeight; ++y) {
    for (std::size_t x = 0; x < kScreenWidth; ++x) block.blockPixels[y * kScreenWidth + x] = colourAt(x, y);
  }
}

void quadrants(PictureBlock& block) {
  setColours(block, {{1, 63, 32, 1}, {2, 0, 63, 0}, {3, 10, 20, 40}, {4, 63, 63, 63}, {15, 63, 63, 63}});
  paint(block, [](std::size_t x, std::size_t y) {
    return static_cast<std::uint8_t>(1 + (y < kScreenHeight / 2 ? 0 : 2) + (x < kScreenWidth / 2 ? 0 : 1));
  });
}

void stripes(PictureBlock& block) {
  setColours(block, {{1, 63, 32, 1}, {2, 0, 0, 0}, {3, 63, 63, 63}, {4, 10, 20, 40}});
  paint(block, [](std::size_t x, std::size_t y) -> std::uint8_t {
    if (x < kScreenWidth / 2) return y < kScreenHeight / 2 ? 1 : 4;
    return (x / 8) % 2 == 0 ? 2 : 3;
  });
}

struct Pattern {
  std::string_view name;
  void (*paint)(PictureBlock& block);
};
constexpr Pattern kPatterns[] = {{"quadrants", quadrants}, {"stripes", stripes}};

[[noreturn]] void usage(const std::string& problem) {
  std::fprintf(stderr,
               "make_test_picture: %s\n"
               "usage: make_test_picture --target KIND --program PROGRAM --pattern quadrants|stripes -o OUT "
               "[--leading BYTES] [SETTING=VALUE ...]\n",
               problem.c_str());
  std::exit(2);
}

// A whole number in decimal, and nothing else.
std::optional<unsigned long> number(std::string_view text) {
  unsigned long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// "stepDelay=10": the setting of that name in the block's table.
void setSetting(BlockTrailer& trailer, std::string_view argument) {
  const std::size_t equals = argument.find('=');
  const std::string_view name = argument.substr(0, equals);
  for (const TrailerField& field : kTrailerFields) {
    if (equals == std::string_view::npos || field.name != name) continue;
    const auto value = number(argument.substr(equals + 1));
    if (!value || *value > 255) usage("a setting is a byte, 0 to 255: " + std::string(argument));
    trailer.*field.setting = static_cast<std::uint8_t>(*value);
    return;
  }
  usage("not a setting of the block: " + std::string(argument));
}

// The page with an own file of `leading` bytes before the block: the mark as
// far as it fits, then filler.
void writePageWithLeadingPart(const std::string& out, const selfshow::veldran::ShowProgram& page,
                              const PictureBlock& block, std::size_t leading) {
  std::vector<std::uint8_t> ownFile(leading, 0xA5);
  const std::string mark = page.kind->mark();
  std::copy_n(mark.begin(), std::min(mark.size(), leading), ownFile.begin());
  ownFile.resize(leading + kBlockSize);
  block.writeTo(std::span(ownFile).last<kBlockSize>());
  const std::vector<std::uint8_t> text = selfshow::veldran::fillHtmlTemplate(page.bytes, ownFile);
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
  file.close();
  if (!file) selfshow::veldran::failBadInput("cannot write " + out);
}

}  // namespace

int main(int argc, char** argv) {
  namespace veldran = selfshow::veldran;
  std::optional<std::string> target, program, out;
  std::optional<unsigned long> leading;
  const Pattern* pattern = nullptr;
  auto block = std::make_unique<PictureBlock>();
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    const auto value = [&]() -> std::string {
      if (i + 1 == argc) usage(std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "--target") {
      target = value();
    } else if (arg == "--program") {
      program = value();
    } else if (arg == "-o") {
      out = value();
    } else if (arg == "--leading") {
      leading = number(value());
      if (!leading) usage("--leading takes a number of bytes");
    } else if (arg == "--pattern") {
      const std::string name = value();
      for (const Pattern& p : kPatterns) {
        if (p.name == name) pattern = &p;
      }
      if (!pattern) usage("no pattern " + name);
    } else {
      setSetting(block->trailer, arg);
    }
  }
  if (!target || !program || !out || !pattern) usage("--target, --program, --pattern and -o are needed");
  pattern->paint(*block);
  try {
    const veldran::ShowProgram show = veldran::findShowProgram(veldran::kindNamed(*target), *program);
    if (leading && show.kind->name != "html") usage("--leading is for a page only");
    if (leading) {
      writePageWithLeadingPart(*out, show, *block, *leading);
    } else {
      veldran::writeSelfShowingFile(*out, show, *block, veldran::Overwrite::allow);
    }
  } catch (const veldran::VeldranError& e) {
    std::fprintf(stderr, "make_test_picture: %s\n", e.what());
    return 1;
  }
  return 0;
}
