#pragma once

#include <cstdint>
#include <filesystem>

#include "picture/picture_block.h"
#include "veldran/atomic_writer.h"

namespace selfshow::veldran {

// A self-showing file as the show sees it: its size, the leading part (the
// show program) and the block in its last 64,780 bytes.
struct SelfShowingFile {
  std::uintmax_t fileSize = 0;
  std::int64_t leadingPartLength = 0;
  PictureBlock block;
};

// Reads the block at the end of `path`. A file the show would refuse (too
// small to hold a block) is an error, as is one that cannot be read.
[[nodiscard]] SelfShowingFile readSelfShowingFile(const std::filesystem::path& path);

// Writes `out` as the show program's bytes, unchanged, followed by the block
// and nothing else, atomically and executable. Check the path first with
// checkOutputPath: this refuses only what appeared meanwhile.
void writeSelfShowingFile(const std::filesystem::path& out, const std::filesystem::path& program,
                          const PictureBlock& block, Overwrite overwrite);

}  // namespace selfshow::veldran
