#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace selfshow {

// The character that code page 437 shows for `byte` (the glyphs of the
// control range included: 01h is ☺), as UTF-8.
[[nodiscard]] std::string_view cp437ToUtf8(std::uint8_t byte);

// The code page 437 byte of one UTF-8 character, if code page 437 has it
// (NUL aside, which it shows as a blank like the space).
[[nodiscard]] std::optional<std::uint8_t> cp437FromUtf8(std::string_view character);

}  // namespace selfshow
