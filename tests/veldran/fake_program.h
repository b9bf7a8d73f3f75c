#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "veldran/kinds/target.h"

namespace selfshow::veldran::testing {

// A stand-in for a show program of `target` of `size` bytes: the ELF or MZ
// header that gives its length, and the program mark. It does not run; the
// show on the emulated PC reads any leading part.
[[nodiscard]] std::vector<std::uint8_t> fakeShowProgram(Target target, std::size_t size = 4096);

// The stand-in with `block` behind it: a picture of that kind.
[[nodiscard]] std::vector<std::uint8_t> fakePicture(Target target, const std::vector<std::uint8_t>& blockBytes);

}  // namespace selfshow::veldran::testing
