#include "platform/emulated/cp437.h"

#include <array>

namespace selfshow {

namespace {
// Row n holds bytes n×16 to n×16 + 15. NUL shows as a blank cell.
// clang-format off
constexpr std::array<std::string_view, 256> kGlyphs = {{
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

// The glyphs packed four bytes each, so that the program carries 1 KiB of
// text, not a table of pointers (and, on Windows, a relocation for each).
using PackedGlyph = std::array<char, 4>;
constexpr std::array<PackedGlyph, 256> pack(const std::array<std::string_view, 256>& glyphs) {
  std::array<PackedGlyph, 256> packed{};
  for (std::size_t i = 0; i < glyphs.size(); ++i) {
    for (std::size_t j = 0; j < glyphs[i].size(); ++j) packed[i][j] = glyphs[i][j];
  }
  return packed;
}
constexpr std::array<PackedGlyph, 256> kPackedGlyphs = pack(kGlyphs);

// A UTF-8 character's length, from its first byte (no glyph takes four).
constexpr std::size_t lengthOf(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  return byte < 0x80 ? 1 : byte < 0xE0 ? 2 : 3;
}
}  // namespace

std::string_view cp437ToUtf8(std::uint8_t byte) {
  const PackedGlyph& glyph = kPackedGlyphs[byte];
  return {glyph.data(), lengthOf(glyph[0])};
}

}  // namespace selfshow
