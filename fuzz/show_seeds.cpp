// Writes the show fuzz target's seeds into the folder it is given: files at
// the edges of the size rule and small real self-showing files. The first
// byte of each picks the keys (see show_fuzz.cpp).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/show_file_fixture.h"

namespace {

using selfshow::BlockTrailer;
using selfshow::PaletteBuffer;
namespace fixture = selfshow::testing;

struct Seed {
  const char* name;
  std::vector<std::uint8_t> bytes;
};

std::vector<std::uint8_t> withChoice(std::vector<std::uint8_t> bytes, std::uint8_t choice) {
  if (!bytes.empty()) bytes[0] = choice;
  return bytes;
}

std::vector<Seed> seeds() {
  PaletteBuffer bright{};
  bright.fill(255);
  return {
      {"empty", {}},
      {"block-alone-refused", fixture::showFileBytes(0, fixture::sampleBlock())},
      {"fades-and-tones", withChoice(fixture::showFileBytes(1, fixture::sampleBlock({1, 1, 1, 1, 15})), 0x00)},
      {"no-fades-extended-key-and-break", withChoice(fixture::showFileBytes(1, fixture::sampleBlock()), 0x15)},
      {"bright-palette-fade-out-only",
       withChoice(fixture::showFileBytes(1, fixture::blockWithPalette(bright, {0, 2, 0, 255, 1})), 0x0B)},
      {"long-leading-part-break-in-fade-out",
       withChoice(fixture::showFileBytes(9000, fixture::sampleBlock({1, 1, 0, 1, 3})), 0x5C)},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: show_seeds FOLDER\n");
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const Seed& seed : seeds()) {
    std::ofstream out(folder / seed.name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(seed.bytes.data()), static_cast<std::streamsize>(seed.bytes.size()));
    if (!out) {
      std::fprintf(stderr, "show_seeds: cannot write %s\n", (folder / seed.name).c_str());
      return 1;
    }
  }
  return 0;
}
