// veldran preview on a picture whose block is arbitrary bytes: every palette,
// image and setting the show may be given, behind a stand-in Linux program
// (the header that gives its length, and the program mark). The first input
// byte also picks the preview's options. Any block is a picture the show
// runs, so preview must always succeed, and what it wrote must read back:
// a GIF of whole frames of the size asked for, and a WAV whose header
// counts the samples it holds.
#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>
#include <vector>

#include "fuzz/own_file.h"
#include "fuzz/scratch_folder.h"
#include "picture/picture_block.h"
#include "platform/program_mark.h"
#include "veldran/commands/commands.h"
#include "veldran/veldran_error.h"

namespace {

namespace veldran = selfshow::veldran;

[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "preview fuzz: %s\n", what);
  std::abort();
}

// An ELF header whose section table ends the file (none: the file's length is
// the table's place), with the Linux program's mark inside.
std::vector<std::uint8_t> standInProgram() {
  std::vector<std::uint8_t> elf(160, 0);
  const std::array<std::uint8_t, 8> ident{0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
  std::copy(ident.begin(), ident.end(), elf.begin());
  elf[0x28] = static_cast<std::uint8_t>(elf.size());  // e_shoff, little-endian
  constexpr auto kMark = selfshow::programMark("linux");
  std::copy(kMark.begin(), kMark.end(), elf.begin() + 100);
  return elf;
}

std::vector<std::uint8_t> readAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void checkGif(const std::filesystem::path& path, int width, int height) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) fail("the GIF does not open");
  const bool read = DGifSlurp(gif) == GIF_OK;
  const bool sized = gif->SWidth == width && gif->SHeight == height;
  bool whole = gif->ImageCount > 0;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const GifImageDesc& frame = gif->SavedImages[i].ImageDesc;
    whole = whole && frame.Left >= 0 && frame.Top >= 0 && frame.Left + frame.Width <= width &&
            frame.Top + frame.Height <= height && (frame.ColorMap != nullptr || gif->SColorMap != nullptr);
  }
  DGifCloseFile(gif, &error);
  if (!read) fail("the GIF does not read back");
  if (!sized) fail("the GIF is not of the size asked for");
  if (!whole) fail("a GIF frame lies outside the screen or has no colours");
}

void checkWav(const std::filesystem::path& path) {
  const std::vector<std::uint8_t> wav = readAll(path);
  if (wav.size() < 44 || std::memcmp(wav.data(), "RIFF", 4) != 0 || std::memcmp(wav.data() + 36, "data", 4) != 0) {
    fail("the WAV has no header");
  }
  const std::uint32_t data = wav[40] | wav[41] << 8 | wav[42] << 16 | static_cast<std::uint32_t>(wav[43]) << 24;
  if (data != wav.size() - 44) fail("the WAV's header does not count its samples");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The option byte: bit 0 no poster, bit 1 no fades, bit 2 native frames,
  // bit 3 a WAV too, bits 4 to 7 the hold in tens of ms.
  const std::uint8_t choice = data[0];
  const bool native = (choice & 4) != 0;
  const bool withWav = (choice & 8) != 0;

  // The block: the bytes after the first, repeated to fill it. Its step
  // delay is held to a few ms: a fade of 64 passes at 255 ms is 16 s of
  // frames and sound, and the writers see nothing new in the longer ones.
  std::vector<std::uint8_t> block(selfshow::kBlockSize, 0);
  const std::span<const std::uint8_t> blockBytes(data + 1, size - 1);
  for (std::size_t i = 0; i < block.size() && !blockBytes.empty(); ++i) block[i] = blockBytes[i % blockBytes.size()];
  auto trailer = selfshow::BlockTrailer::readFrom(std::span(block).last<selfshow::kTrailerBytes>());
  trailer.stepDelay = static_cast<std::uint8_t>(trailer.stepDelay & 7);
  if ((choice & 2) != 0) trailer.fadeInFlag = trailer.fadeOutFlag = 0;
  trailer.writeTo(std::span(block).last<selfshow::kTrailerBytes>());
  std::vector<std::uint8_t> file = standInProgram();
  file.insert(file.end(), block.begin(), block.end());
  const selfshow::fuzz::MemoryFile picture(file);

  static const selfshow::fuzz::ScratchFolder scratch;
  const std::string gif = (scratch.path() / "preview.gif").string();
  const std::string wav = (scratch.path() / "preview.wav").string();
  std::vector<std::string> args{picture.path(),          "-o",      gif,      "--scale",
                                native ? "native" : "1", "--force", "--hold", std::to_string((choice >> 4) * 10)};
  if ((choice & 1) != 0) args.emplace_back("--no-poster");
  if (withWav) args.insert(args.end(), {"--wav", wav});

  try {
    if (veldran::kPreviewCommand.run(veldran::kPreviewCommand, args) != 0) fail("preview of a picture did not succeed");
  } catch (const veldran::VeldranError& error) {
    std::fprintf(stderr, "%s\n", error.what());
    fail("preview refused a picture");
  }
  checkGif(gif, 320, native ? 200 : 240);
  if (withWav) checkWav(wav);
  return 0;
}
