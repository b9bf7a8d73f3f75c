#pragma once

#include <termios.h>

#include <string_view>

namespace selfshow {

// The ways out that unwind nothing: a signal whose default ends the process
// (SIGSEGV, SIGUSR1, SIGALRM, ...), and a display whose connection died
// under the show (Xlib does not return from that). The terminal the show
// changed is put back on them too, so what set it aside leaves a note here,
// where a signal handler can reach it: the one state of the process kept
// outside the objects that own it, because a handler has no other way in.
//
// Everything here is safe to call from a signal handler.
namespace last_words {

// The terminal on `fd` is in modes of the show's own until forgetTerminal;
// `saved` puts it back. Takes the fatal signals the first time.
void rememberTerminal(int fd, const termios& saved);
void forgetTerminal();
// The console the show's lines go to (it may not be descriptor 2), or -1.
void rememberConsole(int fd);

// Puts the terminal back, writes `line` (a line end is added) on the
// console and ends the process with `exitCode`, running nothing else.
[[noreturn]] void endNow(std::string_view line, int exitCode);

}  // namespace last_words
}  // namespace selfshow
