#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "veldran/kinds/picture_kind.h"

namespace selfshow::veldran {

// An HTML picture is the web page template (selfshow.html) with the file that
// its show reads as its own inside it, base64, the text of the one script
// element whose id is kOwnFileId, wherever it stands among its attributes
// (the page's script finds it by its id). The template's is empty: the bare
// page, like a bare show program, shows the bad-size message.

// What else veldran puts in the page, each between its markers in the
// template: the picture's name as its title, and the picture as a still (a
// PNG, base64) for a viewer that runs no script.
inline constexpr std::string_view kTitleStart = "<title>";
inline constexpr std::string_view kTitleEnd = "</title>";
inline constexpr std::string_view kStillStart = R"(<img id="still-picture" src="data:image/png;base64,)";
inline constexpr std::string_view kStillEnd = R"(")";

struct PageFace {
  std::string_view title;               // as it is; the page escapes it
  std::span<const std::uint8_t> still;  // a PNG
};

// The own file inside `page`; nothing for the bare template. A page without
// the element, with it twice, or with anything but base64 in it, is an error.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> htmlOwnFile(std::span<const std::uint8_t> page);

// The template with `ownFile` in it, and with `face`'s title and still where
// given and the template has a place for them. A page that is not the bare
// template is an error.
[[nodiscard]] std::vector<std::uint8_t> fillHtmlTemplate(std::span<const std::uint8_t> templatePage,
                                                         std::span<const std::uint8_t> ownFile,
                                                         const PageFace& face = {});

// A page's length, where `file` reads as one (its first byte but white space
// is "<"): the page is the program and its own file both.
[[nodiscard]] std::optional<std::uint64_t> htmlPageLength(std::span<const std::uint8_t> file);

// The block inside the page: the file the page's show reads as its own
// (the mark, as the other kinds' programs carry it, as its leading part, then
// the block) filled into the template, with the picture's name and still. A page must be whole to show: one
// that does not end as the template does ("</html>") is damaged.
extern const BlockWrapping kPageWithOwnFile;

}  // namespace selfshow::veldran
