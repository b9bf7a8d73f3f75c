#pragma once

#include <termios.h>

namespace selfshow {

// While the show runs, the terminal that started it does not echo control
// characters: Ctrl-C there is the show's Ctrl-Break, which writes its own
// "^C", and the terminal's echo would double it. Put back on destruction,
// and on the ways out that destroy nothing (last_words).
// Only a terminal the show is in the foreground of is touched.
class TerminalEcho {
 public:
  TerminalEcho();
  TerminalEcho(const TerminalEcho&) = delete;
  TerminalEcho& operator=(const TerminalEcho&) = delete;
  ~TerminalEcho();

 private:
  termios saved_{};
  bool changed_ = false;
};

}  // namespace selfshow
