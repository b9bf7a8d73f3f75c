#pragma once

#include <cstdint>
#include <string_view>

namespace selfshow {

// The character that code page 437 shows for `byte` (the glyphs of the
// control range included: 01h is ☺), as UTF-8.
[[nodiscard]] std::string_view cp437ToUtf8(std::uint8_t byte);

}  // namespace selfshow
