#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "picture/picture_block.h"
#include "veldran/files/atomic_writer.h"
#include "veldran/kinds/show_program.h"
#include "veldran/kinds/target.h"

namespace selfshow::veldran {

// A self-showing file as the show sees it: its kind, its size, the leading
// part (the show program) and the block in its last 64,780 bytes. A page
// (html) carries the file the show reads inside it: `ownFile` holds those
// bytes, and the sizes are theirs; for the other kinds the file is its own.
struct SelfShowingFile {
  Target target = Target::linux;
  std::uintmax_t fileSize = 0;
  std::int64_t leadingPartLength = 0;
  PictureBlock block;
  std::vector<std::uint8_t> ownFile;
};

// Reads a picture of any kind. What is not one (no show program of ours at
// its start, a bare show program, anything but one block behind the program)
// is an error that says so, found from the file's first bytes wherever it
// can be; so is a file that cannot be read.
[[nodiscard]] SelfShowingFile readSelfShowingFile(const std::filesystem::path& path);

// The file the show reads, on disk: the picture itself, or for a page a
// temporary copy of the file inside it, removed with this value.
class ShowableFile {
 public:
  ShowableFile(const std::filesystem::path& picture, const SelfShowingFile& file);
  ShowableFile(const ShowableFile&) = delete;
  ShowableFile& operator=(const ShowableFile&) = delete;
  ~ShowableFile();
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool temporary_ = false;
};

// Writes `out` as a picture of the program's kind: the show program's bytes,
// unchanged, followed by the block and nothing else, or the page with the
// block in it; atomically and executable. Check the path first with
// checkOutputPath: this refuses only what appeared meanwhile.
void writeSelfShowingFile(const std::filesystem::path& out, const ShowProgram& program, const PictureBlock& block,
                          Overwrite overwrite);

}  // namespace selfshow::veldran
