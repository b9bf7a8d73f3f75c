#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace selfshow::veldran {

// An element of a page, found by its id as the browser finds it.
struct HtmlElement {
  bool script = false;        // a <script>, whose text runs to its end tag
  std::size_t textStart = 0;  // just past its start tag
  std::size_t textEnd = 0;    // a script's end tag, or npos where the page ends first; textStart for any other
};

// Every element of `page` whose id is `id`, in order, read as the browser's
// HTML parser reads the page, far enough for that: the start tags with
// their attributes in any order, names in any case and values quoted either
// way or not at all (the first of an attribute given twice counts); not the
// tags within comments, end tags, doctypes, or the text of a script, a style
// or another element whose text holds no tags. A tag the page ends inside is
// no element.
[[nodiscard]] std::vector<HtmlElement> htmlElementsWithId(std::string_view page, std::string_view id);

}  // namespace selfshow::veldran
