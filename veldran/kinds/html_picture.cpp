#include "veldran/kinds/html_picture.h"

#include <string>

#include "hosts/web/own_file_text.h"
#include "veldran/files/picture_png.h"
#include "veldran/kinds/html_elements.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::string_view kAlphabet = OwnFileText::kAlphabet;

struct OwnFileSpan {
  std::size_t start = 0;  // the first base64 character
  std::size_t end = 0;    // one past the last
};

std::string_view asText(std::span<const std::uint8_t> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

[[noreturn]] void failDamaged(const std::string& name, std::string_view why) {
  failBadInput(name + " is a damaged selfshow web page: " + std::string(why));
}
[[noreturn]] void failCutShort(const std::string& name, std::string_view what) {
  failBadInput(name + " is a damaged selfshow web page (cut short): " + std::string(what));
}

// The template's last word: a browser shows a page cut before it as plain
// black, with no message, so the page is refused instead.
bool endsWhole(std::string_view page) {
  constexpr std::string_view kPageEnd = "</html>";
  const std::size_t last = page.find_last_not_of(" \t\r\n");
  return last != std::string_view::npos && page.substr(0, last + 1).ends_with(kPageEnd);
}

// The own file's element as the browser finds it (the page's script asks
// for the element by its id): a page that holds it twice could show one and
// be read as the other, so it is refused.
OwnFileSpan findOwnFile(std::string_view page, const std::string& name) {
  const std::vector<HtmlElement> elements = htmlElementsWithId(page, kOwnFileId);
  if (elements.size() > 1) failDamaged(name, "it holds two places for a picture");
  if (elements.empty()) {
    if (!endsWhole(page)) failCutShort(name, "it ends before its place for a picture");
    failBadInput(name + " is not a selfshow web page: it has no place for a picture");
  }
  const HtmlElement& element = elements.front();
  if (!element.script) failDamaged(name, "its place for a picture is not a script element");
  if (element.textEnd == std::string_view::npos) failCutShort(name, "its picture has no end");
  return {element.textStart, element.textEnd};
}

// Puts `text` between the template's first `start` and the `end` after it,
// where it has them (a template of an older build has no still).
void fillPlace(std::string& page, std::string_view start, std::string_view end, const std::string& text) {
  const std::size_t from = page.find(start);
  const std::size_t to = from == std::string::npos ? from : page.find(end, from + start.size());
  if (to != std::string::npos) page.replace(from + start.size(), to - from - start.size(), text);
}

// Text as the page shows it, whatever characters it holds.
std::string escapedText(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else
      out += c;
  }
  return out;
}

std::string toBase64(std::span<const std::uint8_t> bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t count = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    // Missing bytes of the last group count as zero, so the group is 24 bits wide whatever is
    // left.
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (k < count ? bytes[i + k] : 0u);
    // A group of count bytes gives count + 1 characters, then "=" up to four. The single byte 4Dh
    // becomes 4D0000h, whose first two sixes of bits are 19 and 16: "TQ==".
    for (std::size_t k = 0; k < 4; ++k) out += k <= count ? kAlphabet[(group >> (18 - 6 * k)) & 0x3F] : '=';
  }
  return out;
}

// By the page's own rule, so that veldran refuses what the page would not show.
std::vector<std::uint8_t> fromBase64(std::string_view text, const std::string& name) {
  std::vector<std::uint8_t> out;
  out.reserve(text.size() / 4 * 3);
  OwnFileText reading;
  const auto put = [&out](std::uint8_t byte) { out.push_back(byte); };
  reading.take(text, put);
  reading.finish(put);
  if (reading.damage() == OwnFileText::Damage::notBase64) failDamaged(name, "its picture file is not base64");
  if (reading.damage() == OwnFileText::Damage::cutShort) failCutShort(name, "its picture file ends inside a byte");
  return out;
}

std::optional<std::vector<std::uint8_t>> ownFileOf(std::span<const std::uint8_t> page, const std::string& name) {
  const std::string_view text = asText(page);
  const OwnFileSpan at = findOwnFile(text, name);
  std::vector<std::uint8_t> ownFile = fromBase64(text.substr(at.start, at.end - at.start), name);
  // White space alone between the markers also decodes to nothing and so counts as bare.
  if (ownFile.empty()) return std::nullopt;
  return ownFile;
}

std::vector<std::uint8_t> fillPage(const PictureKind& kind, std::span<const std::uint8_t> templatePage,
                                   const PictureBlock& block, std::string_view name) {
  // The mark as the programs carry it, with its NUL, as the leading part.
  std::string leading = std::string(kMarkStart) + std::string(kind.name);
  std::vector<std::uint8_t> ownFile(leading.begin(), leading.end());
  ownFile.push_back(0);
  ownFile.resize(ownFile.size() + kBlockSize);
  block.writeTo(std::span(ownFile).last<kBlockSize>());
  return fillHtmlTemplate(templatePage, ownFile, {.title = name, .still = picturePng(block)});
}

std::optional<SelfShowingFile> pageContents(const PictureKind& kind, std::span<const std::uint8_t> page, std::uint64_t,
                                            const std::string& name) {
  std::optional<std::vector<std::uint8_t>> ownFile = ownFileOf(page, name);
  if (!ownFile) return std::nullopt;
  if (!endsWhole(asText(page))) failCutShort(name, "it does not end with </html>");
  const auto leading = leadingPartLength(static_cast<std::int64_t>(ownFile->size()));
  if (!leading) failNotAPicture(name, "the page carries no whole picture");
  const PictureBlock block = PictureBlock::readFrom(std::span(*ownFile).last<kBlockSize>());
  return SelfShowingFile{&kind, page.size(), ownFile->size(), *leading, block, std::move(*ownFile)};
}

// A page without markers or with damaged base64 does not give false here: htmlOwnFile fails with
// an error first.
bool noOwnFile(std::span<const std::uint8_t> page, std::uint64_t) { return !htmlOwnFile(page); }

}  // namespace

std::optional<std::vector<std::uint8_t>> htmlOwnFile(std::span<const std::uint8_t> page) {
  return ownFileOf(page, "the page");
}

std::vector<std::uint8_t> fillHtmlTemplate(std::span<const std::uint8_t> templatePage,
                                           std::span<const std::uint8_t> ownFile, const PageFace& face) {
  if (htmlOwnFile(templatePage)) failBadInput("a picture is no page template: it carries a picture already");
  std::string page(asText(templatePage));
  const OwnFileSpan at = findOwnFile(page, "the page template");
  page.replace(at.start, at.end - at.start, toBase64(ownFile));
  if (!face.still.empty()) fillPlace(page, kStillStart, kStillEnd, toBase64(face.still));
  if (!face.title.empty()) fillPlace(page, kTitleStart, kTitleEnd, escapedText(face.title));
  return {page.begin(), page.end()};
}

std::optional<std::uint64_t> htmlPageLength(std::span<const std::uint8_t> file) {
  const std::string_view text = asText(file);
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  // Only the first character is looked at; whether the markers are there comes out later, in
  // findOwnFile.
  if (first == std::string_view::npos || text[first] != '<') return std::nullopt;
  return file.size();
}

const BlockWrapping kPageWithOwnFile{fillPage, pageContents, noOwnFile};

}  // namespace selfshow::veldran
