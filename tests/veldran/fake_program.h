#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "veldran/kinds/picture_kind.h"

namespace selfshow::veldran::testing {

// A stand-in for a show program of the kind named `kind` ("linux", "windows"
// or "dos") of `size` bytes (the windows one 2 KB at least): the ELF, PE or MZ
// header that gives its length, and the program mark (the windows one also
// carries the dos one, as its DOS stub does). It does not run; the
// show on the emulated PC reads any leading part.
[[nodiscard]] std::vector<std::uint8_t> fakeShowProgram(std::string_view kind, std::size_t size = 4096);

// The stand-in with `block` behind it: a picture of that kind.
[[nodiscard]] std::vector<std::uint8_t> fakePicture(std::string_view kind, const std::vector<std::uint8_t>& blockBytes);

}  // namespace selfshow::veldran::testing
