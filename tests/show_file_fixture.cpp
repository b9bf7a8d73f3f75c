/*
 * Builds the files that tests run the show on: a picture block with a known pattern, filler bytes
 * around it, and a temporary file holding the result. runOn ties these to a headless run, and the
 * file lives just as long as that run.
 */
#include "tests/show_file_fixture.h"

#include <unistd.h>

#include <fstream>
#include <stdexcept>

namespace selfshow::testing {

TempFile::TempFile(const std::vector<std::uint8_t>& bytes) {
  std::string pattern = (std::filesystem::temp_directory_path() / "selfshow-test-XXXXXX").string();
  // mkdtemp writes the unique name over the X's in place, so the pattern must be a writable
  // string.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  folder_ = pattern;
  path_ = (folder_ / "picture.exe").string();
  std::ofstream out(path_, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path_);
}

TempFile::~TempFile() {
  std::error_code ignored;
  // With an error_code, a failed removal does not throw, which in a destructor would end the
  // program.
  std::filesystem::remove_all(folder_, ignored);
}

std::vector<std::uint8_t> showFileBytes(std::size_t leadingBytes, const PictureBlock& block, std::size_t trailing) {
  std::vector<std::uint8_t> bytes(leadingBytes + kBlockSize + trailing, 0x90);
  block.writeTo(std::span(bytes).subspan(leadingBytes).first<kBlockSize>());
  return bytes;
}

PictureBlock sampleBlock(BlockTrailer trailer) {
  PictureBlock block;
  // Every component stays within 0 to 63: entry 100 is 36, 25, 27.
  for (std::size_t n = 0; n < 255; ++n) {
    block.blockPalette[3 * n] = static_cast<std::uint8_t>(n % 64);
    block.blockPalette[3 * n + 1] = static_cast<std::uint8_t>(n / 4);
    block.blockPalette[3 * n + 2] = static_cast<std::uint8_t>(63 - n % 64);
  }
  // Indices run from 0 to 254, matching the 255 entries filled above.
  for (std::size_t i = 0; i < kPixelBytes; ++i) block.blockPixels[i] = static_cast<std::uint8_t>(i % 255);
  block.trailer = trailer;
  return block;
}

PictureBlock blockWithPalette(const PaletteBuffer& palette, BlockTrailer trailer) {
  PictureBlock block = sampleBlock(trailer);
  block.blockPalette = palette;
  return block;
}

HeadlessRun runOn(const std::vector<std::uint8_t>& bytes, std::vector<ScriptedInput> script, bool refuseVga) {
  const TempFile file(bytes);
  return runHeadless(HeadlessOptions{file.path(), std::move(script), refuseVga});
}

}  // namespace selfshow::testing
