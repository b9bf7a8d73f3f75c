/*
 * Converts between code page 437 bytes and UTF-8 through one table packed at compile time. Going
 * to UTF-8 indexes the table by the byte; coming back searches it through that same function, so
 * both directions follow the one list of glyphs.
 */
#include "platform/emulated/cp437.h"

#include <array>

namespace selfshow {

namespace {
// Row n holds bytes n×16 to n×16 + 15. NUL shows as a blank cell.
// clang-format off
constexpr std::array<std::string_view, 256> kGlyphTexts = {{
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",
}};
// clang-format on

// The same, packed into the table itself: a table of pointers would cost the
// Linux program a relocation for each of its 256 entries.
struct Glyph {
  // No room for a closing NUL: ☺ is E2h 98h BAh and fills all three, so the text ends where
  // `length` says.
  std::array<char, 3> utf8{};
  std::uint8_t length = 0;
};
constexpr auto kGlyphs = [] {
  std::array<Glyph, 256> glyphs{};
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    const std::string_view text = kGlyphTexts[i];
    // The table is constexpr, so reaching this throw stops the build; nothing is thrown at run
    // time.
    if (text.size() > glyphs[i].utf8.size()) throw "a glyph longer than its entry";
    for (std::size_t j = 0; j < text.size(); ++j) glyphs[i].utf8[j] = text[j];
    glyphs[i].length = static_cast<std::uint8_t>(text.size());
  }
  return glyphs;
}();

}  // namespace

// The view points into the static table, so it stays valid for the whole run.
std::string_view cp437ToUtf8(std::uint8_t byte) { return {kGlyphs[byte].utf8.data(), kGlyphs[byte].length}; }

// Compares the whole text, so an empty view or two characters together match no entry.
std::optional<std::uint8_t> cp437FromUtf8(std::string_view character) {
  // Starting at 1 makes a space give 20h rather than 0, whose glyph is the same. The counter is
  // wider than a byte because a byte would wrap from 255 to 0 and never end the loop.
  for (unsigned byte = 1; byte < 256; ++byte) {
    if (cp437ToUtf8(static_cast<std::uint8_t>(byte)) == character) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

}  // namespace selfshow
