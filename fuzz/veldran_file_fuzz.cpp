// veldran info and veldran extract on arbitrary files. Each either does its
// work or refuses the file with a VeldranError (bad input, exit code 1); any
// other way out is a fault. A picture that extract writes must load back in
// veldran as the 320×200 indexed image it is.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "fuzz/own_file.h"
#include "fuzz/scratch_folder.h"
#include "picture/picture_block.h"
#include "veldran/commands/commands.h"
#include "veldran/decode/image_loading.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace {

using selfshow::veldran::VeldranError;

// The exit code a command ends with: its own, or that of the error it threw.
int exitCodeOf(const selfshow::veldran::Command& command, const std::vector<std::string>& args) {
  try {
    return command.run(command, args);
  } catch (const VeldranError& error) {
    return error.exitCode();
  }
}

[[noreturn]] void fail(const char* what, int exitCode) {
  std::fprintf(stderr, "veldran file fuzz: %s (exit code %d)\n", what, exitCode);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const selfshow::fuzz::MemoryFile input(std::span(data, size));
  const bool carriesBlock = size > selfshow::kBlockSize;

  // A picture (a show program of ours and one block) is read, anything else
  // refused with 1; extract takes what info takes.
  const int info = exitCodeOf(selfshow::veldran::kInfoCommand, {input.path()});
  if (info != 0 && info != 1) fail("info: neither 0 nor 1", info);
  if (info == 0 && !carriesBlock) fail("info: read a file too small to carry a block", info);

  static const selfshow::fuzz::ScratchFolder scratch;
  const std::filesystem::path png = scratch.path() / "extracted.png";
  const int extract = exitCodeOf(selfshow::veldran::kExtractCommand, {input.path(), "-o", png.string(), "--force"});
  if (extract != info) fail("extract: not as info, 0 for a picture and 1 for anything else", extract);
  if (extract == 0) {
    const auto loaded = selfshow::veldran::loadImage(png);
    if (!loaded.indexed || loaded.rgba.width != selfshow::veldran::kVgaWidth ||
        loaded.rgba.height != selfshow::veldran::kVgaHeight) {
      fail("extract wrote a picture that does not load back as 320×200 indexed", extract);
    }
  }
  return 0;
}
