#include "hosts/posix/terminal_echo.h"

#include <unistd.h>

#include "hosts/posix/last_words.h"

namespace selfshow {

TerminalEcho::TerminalEcho() {
  // A background process that changed the terminal would be stopped by SIGTTOU.
  if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp()) return;
  if (tcgetattr(STDIN_FILENO, &saved_) != 0 || (saved_.c_lflag & ECHOCTL) == 0) return;
  termios quiet = saved_;
  quiet.c_lflag &= ~static_cast<tcflag_t>(ECHOCTL);
  // Noted first, so that a fatal signal from here on finds it.
  last_words::rememberTerminal(STDIN_FILENO, saved_);
  changed_ = tcsetattr(STDIN_FILENO, TCSANOW, &quiet) == 0;
  if (!changed_) last_words::forgetTerminal();
}

TerminalEcho::~TerminalEcho() {
  if (!changed_) return;
  last_words::forgetTerminal();
  tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
}

}  // namespace selfshow
