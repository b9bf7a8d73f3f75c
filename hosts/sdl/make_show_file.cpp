// Writes a self-showing file for the end-to-end tests and the whole-run
// measurements: a program file with a picture block appended.
//   make_show_file PROGRAM OUT FADE_IN FADE_OUT TONE_IN TONE_OUT STEP_DELAY
// The picture is split into four quadrants of colours 1 to 4:
//   1 (63, 32, 1) top left     2 (0, 63, 0) top right
//   3 (10, 20, 40) bottom left 4 (63, 63, 63) bottom right
// The palette reaches level 63, so a fade makes exactly 64 passes.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "picture/picture_block.h"
#include "platform/emulated/memory.h"

namespace {

selfshow::PictureBlock quadrantBlock(const selfshow::BlockTrailer& trailer) {
  selfshow::PictureBlock block;
  const std::uint8_t colors[4][3] = {{63, 32, 1}, {0, 63, 0}, {10, 20, 40}, {63, 63, 63}};
  for (std::size_t n = 0; n < 4; ++n) {
    for (std::size_t c = 0; c < 3; ++c) block.blockPalette[3 * (n + 1) + c] = colors[n][c];
  }
  for (std::size_t y = 0; y < selfshow::kScreenHeight; ++y) {
    for (std::size_t x = 0; x < selfshow::kScreenWidth; ++x) {
      const auto quadrant = (y < selfshow::kScreenHeight / 2 ? 0 : 2) + (x < selfshow::kScreenWidth / 2 ? 0 : 1);
      block.blockPixels[y * selfshow::kScreenWidth + x] = static_cast<std::uint8_t>(1 + quadrant);
    }
  }
  block.trailer = trailer;
  return block;
}

std::uint8_t byteArg(const char* text) { return static_cast<std::uint8_t>(std::strtoul(text, nullptr, 0)); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 8) {
    std::fprintf(stderr, "usage: %s PROGRAM OUT FADE_IN FADE_OUT TONE_IN TONE_OUT STEP_DELAY\n", argv[0]);
    return 2;
  }
  std::ifstream program(argv[1], std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(program)), std::istreambuf_iterator<char>());
  if (!program || bytes.empty()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const selfshow::BlockTrailer trailer{byteArg(argv[3]), byteArg(argv[4]), byteArg(argv[5]), byteArg(argv[6]),
                                       byteArg(argv[7])};
  const std::size_t leading = bytes.size();
  bytes.resize(leading + selfshow::kBlockSize);
  quadrantBlock(trailer).writeTo(std::span(bytes).subspan(leading).first<selfshow::kBlockSize>());
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
