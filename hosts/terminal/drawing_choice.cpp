/*
 * Picks a drawing method from the terminal's raw replies; both public functions rely on one scan
 * that tolerates missing or partial answers.
 */
#include "hosts/terminal/drawing_choice.h"

namespace selfshow {

namespace {

// What the answers say, read in one pass: kitty's "ESC _ G i=31;OK ESC \",
// and the DA1 answer "ESC [ ? 62;4;22 c" with the attributes it lists.
struct Answers {
  bool kittyGraphics = false;
  bool deviceAttributes = false;
  bool sixelGraphics = false;
};

Answers readAnswers(std::string_view answers) {
  constexpr std::string_view kKittyOk = "\x1b_Gi=31;OK";
  constexpr std::string_view kAttributes = "\x1b[?";
  constexpr unsigned kSixelAttribute = 4;
  Answers read;
  // Every offset is tried, so the answers may come in either order with other bytes around them.
  for (std::size_t at = 0; at < answers.size(); ++at) {
    const std::string_view rest = answers.substr(at);
    if (rest.starts_with(kKittyOk)) read.kittyGraphics = true;
    if (!rest.starts_with(kAttributes)) continue;
    bool sixel = false;
    unsigned attribute = 0;
    for (std::size_t i = kAttributes.size(); i < rest.size(); ++i) {
      const char c = rest[i];
      if (c >= '0' && c <= '9') {
        attribute = attribute * 10 + static_cast<unsigned>(c - '0');
        continue;
      }
      if (c != ';' && c != 'c') break;
      // Whole numbers are compared at each separator: "62;4;22c" matches at the second, while 64
      // would not.
      sixel = sixel || attribute == kSixelAttribute;
      attribute = 0;
      if (c == 'c') {
        // Results are stored only at the final 'c', so a reply cut short after "62;4" counts as no
        // answer yet.
        read.deviceAttributes = true;
        read.sixelGraphics = sixel;
        break;
      }
    }
  }
  return read;
}

}  // namespace

bool holdsDeviceAttributes(std::string_view answers) { return readAnswers(answers).deviceAttributes; }

Drawing chooseDrawing(std::string_view answers, std::string_view colorTerm) {
  const Answers read = readAnswers(answers);
  if (read.kittyGraphics) return Drawing::Kitty;
  if (read.sixelGraphics) return Drawing::Sixel;
  if (colorTerm == "truecolor" || colorTerm == "24bit") return Drawing::HalfBlocks;
  return Drawing::ColorCube;
}

}  // namespace selfshow
