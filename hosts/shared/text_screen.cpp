/*
 * Keeps a character screen in memory: write() decodes UTF-8 one code point at a time, acts on the
 * control characters itself and hands the rest to put(), which stores a cell and moves the cursor.
 * Both put() and "\n" end a row through newLine(), the one place that scrolls. Between calls the
 * cursor stays inside the grid, so put() stores without a check. rowText() encodes a row back to
 * UTF-8.
 */
#include "hosts/shared/text_screen.h"

#include <algorithm>

#include "platform/emulated/dac.h"

namespace selfshow {

namespace {

// One code point from the start of `text`, and how many bytes it took. The
// console's text is well-formed UTF-8; anything else shows as U+FFFD.
std::pair<char32_t, std::size_t> decodeUtf8(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
  if (length == 0 || length > text.size()) return {U'\uFFFD', 1};
  char32_t code = length == 1 ? lead : lead & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    // Only the bytes before the wrong one are consumed, so that one is decoded afresh: E2 41 gives
    // U+FFFD, then "A".
    if ((next & 0xC0) != 0x80) return {U'\uFFFD', i};
    code = code << 6 | (next & 0x3Fu);
  }
  return {code, length};
}

}  // namespace

void TextScreen::clear(int columns) {
  // The clamp keeps kRows * columns_ within cells_; columns_ is also the stride index() uses, so
  // changing it without blanking the cells would scramble the rows.
  columns_ = std::clamp(columns, 1, kMaxColumns);
  cells_.fill(Cell{U' ', attribute_});
  row_ = 0;
  column_ = 0;
}

void TextScreen::write(std::string_view utf8) {
  while (!utf8.empty()) {
    const auto [character, length] = decodeUtf8(utf8);
    utf8.remove_prefix(length);
    switch (character) {
      case U'\n':
        newLine();
        break;
      case U'\r':
        column_ = 0;
        break;
      case U'\b':
        column_ = std::max(0, column_ - 1);
        break;
      case U'\a':
        break;
      default:
        put(character);
        break;
    }
  }
}

void TextScreen::put(char32_t character) {
  cells_[index(row_, column_)] = Cell{character, attribute_};
  // Wraps at once, not at the next character: filling the bottom row's last column already
  // scrolls, and a "\n" after a full row leaves a blank one.
  if (++column_ == columns_) newLine();
}

void TextScreen::newLine() {
  column_ = 0;
  if (++row_ < kRows) return;
  row_ = kRows - 1;
  // Rows are packed by columns_: at 40 columns the screen is the first 1000 of the 2000 cells.
  const auto screen = std::span(cells_).first(static_cast<std::size_t>(kRows * columns_));
  std::copy(screen.begin() + columns_, screen.end(), screen.begin());
  std::fill(screen.end() - columns_, screen.end(), Cell{U' ', attribute_});
}

std::string TextScreen::rowText(int row) const {
  std::string text;
  int end = columns_;
  while (end > 0 && at(row, end - 1).character == U' ') --end;
  for (int column = 0; column < end; ++column) {
    const char32_t c = at(row, column).character;
    if (c < 0x80) {
      text += static_cast<char>(c);
    } else if (c < 0x800) {
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      text += static_cast<char>(0xE0 | (c >> 12));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      text += static_cast<char>(0xF0 | (c >> 18));
      text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

std::uint32_t textColor(int index) {
  // Only the low four bits count, so 0x17 gives colour 7; a background nibble must be shifted down
  // first.
  const DacColor c = kTextColors[static_cast<std::size_t>(index) & 0x0F];
  return std::uint32_t{dacToRgb8(c.red)} << 16 | std::uint32_t{dacToRgb8(c.green)} << 8 | dacToRgb8(c.blue);
}

}  // namespace selfshow
