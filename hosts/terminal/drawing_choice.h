#pragma once

#include <string_view>

#include "hosts/terminal/picture_layout.h"

namespace selfshow {

// What the show asks the terminal to learn how it can draw: a kitty graphics
// query (a 1×1 image checked, not kept), which only a terminal that speaks the
// protocol answers, then the primary device attributes (DA1), which every
// terminal answers, after anything asked before it.
inline constexpr std::string_view kDrawingQuery = "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\\x1b[c";

// Whether `answers` holds the answer to DA1, so that nothing more is to come.
[[nodiscard]] bool holdsDeviceAttributes(std::string_view answers);

// The best drawing the terminal offers: kitty graphics if it answered the
// query; sixel if its attributes list sixel graphics (4); else half blocks,
// in 24-bit colour where COLORTERM says the terminal has it, else in the
// 256-colour cube. `answers` may be cut short by the wait running out.
[[nodiscard]] Drawing chooseDrawing(std::string_view answers, std::string_view colorTerm);

}  // namespace selfshow
