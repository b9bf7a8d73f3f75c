#pragma once

#include <filesystem>
#include <optional>

namespace selfshow::veldran {

// The show program that pictures are made from: `chosen` if given (it must
// be a readable file), else the `selfshow` beside the running veldran (the
// build folder), else the installed one in ../lib/selfshow/ from veldran's
// folder. None found is an error that says where it looked.
[[nodiscard]] std::filesystem::path findShowProgram(const std::optional<std::filesystem::path>& chosen);

}  // namespace selfshow::veldran
