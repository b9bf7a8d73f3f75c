#pragma once

#include <filesystem>

#include "picture/picture_block.h"
#include "veldran/files/atomic_writer.h"
#include "veldran/kinds/picture_kind.h"
#include "veldran/kinds/show_program.h"

namespace selfshow::veldran {

// Reads a picture of any kind. What is not one (no show program of ours at
// its start, a bare show program, anything but one block with the program)
// is an error that says so; so is a file that cannot be read.
[[nodiscard]] SelfShowingFile readSelfShowingFile(const std::filesystem::path& path);

// The file the show reads, by a path: the picture itself, or for a page the
// file inside it, held in memory while this value lives.
class ShowableFile {
 public:
  ShowableFile(const std::filesystem::path& picture, const SelfShowingFile& file);
  ShowableFile(const ShowableFile&) = delete;
  ShowableFile& operator=(const ShowableFile&) = delete;
  ~ShowableFile();
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
};

// Writes `out` as a picture of the program's kind, the block wrapped as the
// kind wraps it; atomically, and executable where the kind runs here. Check
// the path first with checkOutputPath: this refuses only what appeared
// meanwhile. Returns the size written.
std::uintmax_t writeSelfShowingFile(const std::filesystem::path& out, const ShowProgram& program,
                                    const PictureBlock& block, Overwrite overwrite);

}  // namespace selfshow::veldran
