// Writes a self-showing file for the whole-run measurements: PROGRAM's bytes
// followed by a block whose palette reaches level 63, so that a fade makes
// exactly 64 passes.
//   bench_picture PROGRAM OUT FADE_IN FADE_OUT STEP_DELAY
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/show_file_fixture.h"

// Each failure has its own exit: 2 for a wrong argument count, 1 for a file that can't be read or
// written.
int main(int argc, char** argv) {
  if (argc != 6) {
    std::fprintf(stderr, "usage: bench_picture PROGRAM OUT FADE_IN FADE_OUT STEP_DELAY\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // An unopened file and an empty one both end here, since neither leaves a program to put in
  // front of the block.
  if (!in.is_open() || bytes.empty()) {
    std::fprintf(stderr, "bench_picture: cannot read %s\n", argv[1]);
    return 1;
  }
  // Keeps the low 8 bits of the number, so 256 becomes 0; text with no leading digits also gives
  // 0.
  const auto setting = [&](int i) { return static_cast<std::uint8_t>(std::strtoul(argv[i], nullptr, 10)); };
  // The two zeros leave both tones off.
  const selfshow::BlockTrailer trailer{setting(3), setting(4), 0, 0, setting(5)};
  // Taken before the resize, because the old size is the offset at which the block starts.
  const auto program = bytes.size();
  bytes.resize(program + selfshow::kBlockSize);
  selfshow::testing::sampleBlock(trailer).writeTo(std::span(bytes).subspan(program).first<selfshow::kBlockSize>());

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the check below also catches a write that fails only at
  // the end.
  out.close();
  if (!out) {
    std::fprintf(stderr, "bench_picture: cannot write %s\n", argv[2]);
    return 1;
  }
  // A newly created output file has no execute bit, and the result must run as a program; this
  // sets mode 755.
  std::filesystem::permissions(argv[2], std::filesystem::perms::owner_all | std::filesystem::perms::group_read |
                                            std::filesystem::perms::group_exec | std::filesystem::perms::others_read |
                                            std::filesystem::perms::others_exec);
  return 0;
}
