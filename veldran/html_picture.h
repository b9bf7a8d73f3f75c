#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture/picture_block.h"

namespace selfshow::veldran {

// An HTML picture is the web page template (selfshow.html) with the picture's
// own file in it: the page carries, base64 between these two markers, the
// bytes that the show reads as its own file. In the template they are the
// program's mark alone; in a picture, the mark and the block after it.
inline constexpr std::string_view kOwnFileStart = R"(<script type="application/octet-stream" id="own-file">)";
inline constexpr std::string_view kOwnFileEnd = "</script>";

// The picture's own file in a page (template or picture). A page without the
// markers, or with anything but base64 between them, is an error.
[[nodiscard]] std::vector<std::uint8_t> readHtmlOwnFile(std::string_view page);

// The template with `block` appended to the own file it carries.
[[nodiscard]] std::string makeHtmlPicture(std::string_view templatePage,
                                          std::span<const std::uint8_t, kBlockSize> block);

}  // namespace selfshow::veldran
