#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "veldran/kinds/picture_kind.h"

namespace selfshow::veldran {

// A bare show program (or, for html, the page template), read whole.
struct ShowProgram {
  const PictureKind* kind = nullptr;
  std::filesystem::path path;
  std::vector<std::uint8_t> bytes;
};

// Show programs are a few kilobytes (a debug build a few megabytes); what is
// larger is not one, and is not read.
inline constexpr std::uintmax_t kMaxProgramBytes = std::uintmax_t{64} << 20;

// The show program for `kind`: `chosen` if given, else the one beside the
// running veldran (the build folder), else the installed one in
// ../lib/selfshow/ from veldran's folder. It must be a bare show program of
// that kind (its mark, and nothing behind it); anything else, or none found,
// is an error that says what it found or where it looked.
[[nodiscard]] ShowProgram findShowProgram(const PictureKind& kind, const std::optional<std::filesystem::path>& chosen);

}  // namespace selfshow::veldran
