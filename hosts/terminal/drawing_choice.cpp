/*
 * Picks the drawing by testing in order of preference, where the first match wins and the
 * 256-colour palette is what remains.
 */
#include "hosts/terminal/drawing_choice.h"

namespace selfshow {

namespace {

using namespace std::string_view_literals;

constexpr std::string_view kLinuxConsole = "linux";

}  // namespace

bool terminalIsAsked(std::string_view term) { return term != kLinuxConsole; }

Drawing chooseDrawing(const TerminalAnswers& answers, std::string_view colorTerm, std::string_view term) {
  if (term == kLinuxConsole) return Drawing::SixteenColors;
  if (answers.kittyGraphics()) return Drawing::Kitty;
  if (answers.sixelGraphics()) return Drawing::Sixel;
  // Either sign is enough, so colorTerm can still secure 24-bit colour when the answers were cut
  // short.
  if (colorTerm == "truecolor"sv || colorTerm == "24bit"sv || answers.directColor()) return Drawing::HalfBlocks;
  return Drawing::ColorCube;
}

}  // namespace selfshow
