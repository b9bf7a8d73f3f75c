/*
 * Turns a bare program into a picture by placing the block directly after its bytes, and recovers
 * the block by measuring what lies past the program's length. The three functions share no state;
 * callers reach them through the kAppendedBlock table.
 */
#include "veldran/kinds/appended_block.h"

#include <string>

namespace selfshow::veldran {

namespace {

std::vector<std::uint8_t> appendBlock(const PictureKind&, std::span<const std::uint8_t> program,
                                      const PictureBlock& block, std::string_view) {
  std::vector<std::uint8_t> picture(program.begin(), program.end());
  picture.resize(program.size() + kBlockSize);
  block.writeTo(std::span(picture).last<kBlockSize>());
  return picture;
}

// Exactly kBlockSize trailing bytes make a picture, none the bare program, and another count ends
// in an error stating it. programLength must not exceed the file's size, or the unsigned
// subtraction wraps.
std::optional<SelfShowingFile> blockBehindProgram(const PictureKind& kind, std::span<const std::uint8_t> file,
                                                  std::uint64_t programLength, const std::string& name) {
  if (programLength == file.size()) return std::nullopt;
  const std::uint64_t behind = file.size() - programLength;
  if (behind != kBlockSize) {
    failNotAPicture(name, std::to_string(behind) + " bytes follow the show program for " + std::string(kind.name) +
                              ", where a picture has " + std::to_string(kBlockSize));
  }
  // Both sizes are the whole file's, and ownFile stays empty because nothing is embedded.
  return SelfShowingFile{&kind,
                         file.size(),
                         file.size(),
                         static_cast<std::int64_t>(programLength),
                         PictureBlock::readFrom(file.last<kBlockSize>()),
                         {}};
}

bool nothingBehindProgram(std::span<const std::uint8_t> file, std::uint64_t programLength) {
  return programLength == file.size();
}

}  // namespace

const BlockWrapping kAppendedBlock{appendBlock, blockBehindProgram, nothingBehindProgram};

}  // namespace selfshow::veldran
