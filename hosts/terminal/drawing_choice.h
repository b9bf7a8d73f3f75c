#pragma once

#include <string_view>

#include "hosts/terminal/picture_layout.h"
#include "hosts/terminal/terminal_answers.h"

namespace selfshow {

// What the show asks the terminal to learn how it can draw: a kitty graphics
// query (a 1×1 image checked, not kept), which only a terminal that speaks the
// protocol answers; a 24-bit colour set and read back with DECRQSS (a terminal
// without 24-bit colour reads back the palette entry it took, or nothing),
// then the colours put back; then the primary device attributes (DA1), which
// every terminal answers, after anything asked before it.
inline constexpr std::string_view kDrawingQuery =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[38;2;1;2;3m\x1bP$qm\x1b\\\x1b[0m"
    "\x1b[c";

// Whether the terminal is to be asked at all: the Linux console, which
// shows 16 colours whatever it is asked, would print a string it does not
// know on the screen.
[[nodiscard]] bool terminalIsAsked(std::string_view term);

// The best drawing the terminal offers: on the Linux console (TERM=linux),
// half blocks in its 16 colours; kitty graphics if it answered the query;
// sixel if its attributes list sixel graphics (4); else half blocks, in
// 24-bit colour where COLORTERM says the terminal has it or the colour read
// back says so, else in the 256-colour palette. The answers may be cut short
// by the wait running out.
[[nodiscard]] Drawing chooseDrawing(const TerminalAnswers& answers, std::string_view colorTerm, std::string_view term);

}  // namespace selfshow
