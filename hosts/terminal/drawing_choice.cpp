#include "hosts/terminal/drawing_choice.h"

namespace selfshow {

namespace {

// The parameters of the DA1 answer, "ESC [ ? 62;4;22 c": empty if none came.
std::string_view deviceAttributes(std::string_view answers) {
  const std::size_t start = answers.find("\x1b[?");
  if (start == std::string_view::npos) return {};
  const std::string_view rest = answers.substr(start + 3);
  const std::size_t end = rest.find_first_not_of("0123456789;");
  if (end == std::string_view::npos || rest[end] != 'c') return {};
  return rest.substr(0, end);
}

bool listsAttribute(std::string_view attributes, std::string_view wanted) {
  while (!attributes.empty()) {
    const std::size_t end = attributes.find(';');
    if (attributes.substr(0, end) == wanted) return true;
    if (end == std::string_view::npos) break;
    attributes.remove_prefix(end + 1);
  }
  return false;
}

}  // namespace

bool holdsDeviceAttributes(std::string_view answers) { return !deviceAttributes(answers).empty(); }

Drawing chooseDrawing(std::string_view answers, std::string_view colorTerm) {
  if (answers.find("\x1b_Gi=31;OK") != std::string_view::npos) return Drawing::Kitty;
  constexpr std::string_view kSixelGraphics = "4";
  if (listsAttribute(deviceAttributes(answers), kSixelGraphics)) return Drawing::Sixel;
  if (colorTerm == "truecolor" || colorTerm == "24bit") return Drawing::HalfBlocks;
  return Drawing::ColorCube;
}

}  // namespace selfshow
