/*
 * Reads and writes files that carry a picture block of fixed size behind a program. Reading finds
 * the block by counting back from the file's size, so the program's own length need not be stored.
 * Writing gathers both parts in memory first and hands them over in one call.
 */
#include "veldran/self_showing_file.h"

#include <array>
#include <fstream>
#include <string>
#include <vector>

#include "veldran/input_file.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

SelfShowingFile readSelfShowingFile(const std::filesystem::path& path) {
  std::ifstream in = openInputFile(path, "");
  // The position right after opening is taken as the file's size, so this relies on openInputFile
  // leaving the stream at the end.
  const auto size = static_cast<std::int64_t>(in.tellg());
  const auto leading = leadingPartLength(size);
  if (!leading) {
    failBadInput(path.string() + " is " + std::to_string(size) +
                 " bytes, too small to hold a picture (a self-showing file is the show program and 64780 bytes "
                 "of picture); make one with veldran make");
  }
  std::array<std::uint8_t, kBlockSize> bytes{};
  in.seekg(*leading);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // A read that ends before the block is full sets the fail state too, so a partly filled block is
  // never decoded.
  if (!in) failBadInput("cannot read the picture at the end of " + path.string());
  return SelfShowingFile{static_cast<std::uintmax_t>(size), *leading, PictureBlock::readFrom(bytes)};
}

void writeSelfShowingFile(const std::filesystem::path& out, const std::filesystem::path& program,
                          const PictureBlock& block, Overwrite overwrite) {
  std::ifstream in = openInputFile(program, "the show program");
  // Back to the start, or the copy below would begin wherever opening left the stream.
  in.seekg(0);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<std::uint8_t> programBytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) failBadInput("cannot read the show program " + program.string());
  if (programBytes.empty()) failBadInput("the show program " + program.string() + " is empty");
  std::array<std::uint8_t, kBlockSize> blockBytes{};
  block.writeTo(blockBytes);
  writeFileAtomically(out, {programBytes, blockBytes}, overwrite, kExecutableMode);
}

}  // namespace selfshow::veldran
