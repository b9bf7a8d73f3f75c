#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>

namespace selfshow::veldran {

enum class Overwrite { refuse, allow };

// Refuses an output path before any work is done: an existing file unless
// overwriting is allowed, and in every case a path that is one of `sources`
// or veldran itself (the same file by device and inode, whatever the
// spelling or links), a folder, or anything else that is not a regular file.
void checkOutputPath(const std::filesystem::path& out, std::initializer_list<std::filesystem::path> sources,
                     Overwrite overwrite);

// Writes `parts` one after another as the file `out`, all or nothing: into a
// temporary file beside it, synced, then renamed over it. On any failure the
// temporary file is removed and `out` is as it was. The file gets mode
// `mode` less the umask. With Overwrite::refuse an `out` that appeared
// meanwhile is not replaced.
void writeFileAtomically(const std::filesystem::path& out, std::initializer_list<std::span<const std::uint8_t>> parts,
                         Overwrite overwrite, unsigned mode);

inline constexpr unsigned kExecutableMode = 0755;
inline constexpr unsigned kDataFileMode = 0666;

}  // namespace selfshow::veldran
