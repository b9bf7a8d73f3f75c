#pragma once

#include <cstdint>
#include <string_view>

#include "hosts/posix/text_line.h"

namespace selfshow {

// The Linux program's own file, by the name the kernel gives every process
// for its own, whatever it was started as.
inline constexpr std::string_view kOwnProgramPath = "/proc/self/exe";

// The length of the program's ELF file, by its own header, which the loader
// put in memory with the code.
[[nodiscard]] std::int64_t ownElfBytes();

// The name of the program's own file, the link followed: a window's title.
[[nodiscard]] TextLine ownFileName();

}  // namespace selfshow
