// Writes a web picture for the browser tests: the page template filled with a
// test picture, as veldran writes one.
//   make_web_picture TEMPLATE OUT FADE_IN FADE_OUT TONE_IN TONE_OUT STEP_DELAY [LEADING]
// LEADING gives the own file a leading part of that many bytes (the program's
// mark, then filler; 0: the block alone) in place of the mark veldran writes.
// The picture: the left half flat, colour 1 (63, 32, 1) above and 4
// (10, 20, 40) below; the right half stripes 8 pixels wide, colour 2 (black)
// and 3 (white) in turn, starting with black at x = 160.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "picture/picture_block.h"
#include "platform/far_pointer.h"
#include "veldran/kinds/html_picture.h"
#include "veldran/kinds/self_showing_file.h"
#include "veldran/kinds/show_program.h"
#include "veldran/veldran_error.h"

namespace {

using selfshow::kScreenHeight;
using selfshow::kScreenWidth;

std::unique_ptr<selfshow::PictureBlock> testBlock(const selfshow::BlockTrailer& trailer) {
  auto block = std::make_unique<selfshow::PictureBlock>();
  const std::uint8_t colors[4][3] = {{63, 32, 1}, {0, 0, 0}, {63, 63, 63}, {10, 20, 40}};
  for (std::size_t n = 0; n < 4; ++n) {
    for (std::size_t c = 0; c < 3; ++c) block->blockPalette[3 * (n + 1) + c] = colors[n][c];
  }
  for (std::size_t y = 0; y < kScreenHeight; ++y) {
    for (std::size_t x = 0; x < kScreenWidth; ++x) {
      const std::uint8_t color = x < kScreenWidth / 2 ? (y < kScreenHeight / 2 ? 1 : 4) : ((x / 8) % 2 == 0 ? 2 : 3);
      block->blockPixels[y * kScreenWidth + x] = color;
    }
  }
  block->trailer = trailer;
  return block;
}

std::uint8_t byteArg(const char* text) { return static_cast<std::uint8_t>(std::strtoul(text, nullptr, 0)); }

// The page with an own file of `leading` bytes before the block.
void writeWithLeadingPart(const char* out, const selfshow::veldran::ShowProgram& page,
                          const selfshow::PictureBlock& block, std::size_t leading) {
  std::vector<std::uint8_t> ownFile(leading, 0xA5);
  const std::string mark = selfshow::veldran::kindNamed("html").mark();
  std::copy_n(mark.begin(), std::min(mark.size(), leading), ownFile.begin());
  ownFile.resize(leading + selfshow::kBlockSize);
  block.writeTo(std::span(ownFile).last<selfshow::kBlockSize>());
  const std::vector<std::uint8_t> text = selfshow::veldran::fillHtmlTemplate(page.bytes, ownFile);
  std::ofstream(out, std::ios::binary)
      .write(reinterpret_cast<const char*>(text.data()), static_cast<std::streamsize>(text.size()));
}

}  // namespace

int main(int argc, char** argv) {
  namespace veldran = selfshow::veldran;
  if (argc != 8 && argc != 9) {
    std::fprintf(stderr, "usage: %s TEMPLATE OUT FADE_IN FADE_OUT TONE_IN TONE_OUT STEP_DELAY [LEADING]\n", argv[0]);
    return 2;
  }
  const selfshow::BlockTrailer trailer{byteArg(argv[3]), byteArg(argv[4]), byteArg(argv[5]), byteArg(argv[6]),
                                       byteArg(argv[7])};
  try {
    const veldran::ShowProgram page = veldran::findShowProgram(veldran::kindNamed("html"), argv[1]);
    if (argc == 9) {
      writeWithLeadingPart(argv[2], page, *testBlock(trailer), std::strtoul(argv[8], nullptr, 0));
    } else {
      veldran::writeSelfShowingFile(argv[2], page, *testBlock(trailer), veldran::Overwrite::allow);
    }
  } catch (const veldran::VeldranError& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
