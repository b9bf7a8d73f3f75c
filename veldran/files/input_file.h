#pragma once

#include <filesystem>
#include <fstream>
#include <string_view>

namespace selfshow::veldran {

// Opens a file the tool reads, positioned at its end (tellg gives its size).
// A missing or unreadable file, or one that is not a regular file (a folder,
// a device), is an error that names `what` it was meant to be.
[[nodiscard]] std::ifstream openInputFile(const std::filesystem::path& path, std::string_view what);

}  // namespace selfshow::veldran
