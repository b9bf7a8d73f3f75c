#include "veldran/kinds/html_elements.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "veldran/core/case_folding.h"

namespace selfshow::veldran {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// The parser's white space between a tag's parts (a carriage return is a
// line feed to it).
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }
bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The elements whose text is read as text up to their own end tag, holding
// no tags (script data, raw text and the escapable raw text of the HTML
// standard); plaintext runs to the page's end.
constexpr std::array<std::string_view, 10> kTextOnlyElements = {
    "script", "style", "title", "textarea", "xmp", "iframe", "noembed", "noframes", "noscript", "plaintext"};

// Where the end tag of the text-only element `name` starts, from `from`: "</"
// and the name in any case, then white space, "/" or ">"; npos if the page
// ends first.
std::size_t endTagOf(std::string_view page, std::string_view name, std::size_t from) {
  if (name == "plaintext") return npos;
  for (std::size_t at = page.find("</", from); at != npos; at = page.find("</", at + 2)) {
    const std::size_t after = at + 2 + name.size();
    if (after >= page.size()) return npos;
    if (lowerCase(page.substr(at + 2, name.size())) == name &&
        (isSpace(page[after]) || page[after] == '/' || page[after] == '>'))
      return at;
  }
  return npos;
}

// One start tag, read from just past its "<": its name in lower case, its
// id, and where it ends (just past its ">"), nothing if the page ends first.
struct StartTag {
  std::string name;
  std::optional<std::string_view> id;
  std::size_t end = 0;
};

std::optional<StartTag> readStartTag(std::string_view page, std::size_t at) {
  StartTag tag;
  const auto endOfName = [&](std::size_t from, std::string_view stops) {
    return std::min(page.size(), page.find_first_of(stops, from));
  };
  std::size_t i = endOfName(at, " \t\n\f\r/>");
  tag.name = lowerCase(page.substr(at, i - at));
  while (i < page.size()) {
    if (isSpace(page[i]) || page[i] == '/') {
      ++i;
      continue;
    }
    if (page[i] == '>') {
      tag.end = i + 1;
      return tag;
    }
    // An attribute: its name (one that starts with "=" keeps it), then
    // perhaps "=" and its value.
    const std::size_t nameEnd = endOfName(i + 1, " \t\n\f\r/>=");
    const std::string name = lowerCase(page.substr(i, nameEnd - i));
    i = nameEnd;
    while (i < page.size() && isSpace(page[i])) ++i;
    std::string_view value;
    if (i < page.size() && page[i] == '=') {
      ++i;
      while (i < page.size() && isSpace(page[i])) ++i;
      if (i >= page.size()) return std::nullopt;
      if (page[i] == '"' || page[i] == '\'') {
        const std::size_t close = page.find(page[i], i + 1);
        if (close == npos) return std::nullopt;
        value = page.substr(i + 1, close - i - 1);
        i = close + 1;
      } else {
        const std::size_t valueEnd = endOfName(i, " \t\n\f\r>");
        value = page.substr(i, valueEnd - i);
        i = valueEnd;
      }
    }
    if (name == "id" && !tag.id) tag.id = value;
  }
  return std::nullopt;
}

}  // namespace

std::vector<HtmlElement> htmlElementsWithId(std::string_view page, std::string_view id) {
  std::vector<HtmlElement> found;
  std::size_t at = 0;
  while ((at = page.find('<', at)) != npos) {
    const std::string_view rest = page.substr(at);
    if (rest.starts_with("<!--")) {
      const std::size_t close = page.find("-->", at + 4);
      if (close == npos) break;
      at = close + 3;
    } else if (rest.size() > 1 && isLetter(rest[1])) {
      const std::optional<StartTag> tag = readStartTag(page, at + 1);
      if (!tag) break;
      at = tag->end;
      const bool textOnly =
          std::find(kTextOnlyElements.begin(), kTextOnlyElements.end(), tag->name) != kTextOnlyElements.end();
      const std::size_t textEnd = textOnly ? endTagOf(page, tag->name, at) : at;
      if (tag->id == id) found.push_back({.script = tag->name == "script", .textStart = at, .textEnd = textEnd});
      if (textOnly) {
        if (textEnd == npos) break;
        at = textEnd;
      }
    } else if (rest.starts_with("</") || rest.starts_with("<!") || rest.starts_with("<?")) {
      // An end tag, a doctype or what the parser takes for a comment: to its ">".
      const std::size_t close = page.find('>', at + 2);
      if (close == npos) break;
      at = close + 1;
    } else {
      ++at;
    }
  }
  return found;
}

}  // namespace selfshow::veldran
