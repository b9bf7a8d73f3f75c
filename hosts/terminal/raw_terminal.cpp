/*
 * Puts a terminal into raw mode and back, and reports its size and its resizes. The saved modes
 * are shared with last_words, so either the destructor or a fatal signal can restore them.
 */
#include "hosts/terminal/raw_terminal.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>

#include "hosts/posix/last_words.h"
#include "hosts/terminal/picture_layout.h"

namespace selfshow {

RawTerminal::RawTerminal(int fd) : fd_(fd) {
  // Fails where fd is no terminal: changed_ stays false and the destructor leaves it alone.
  if (tcgetattr(fd_, &saved_) != 0) return;
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // Noted first, so that a fatal signal from here on puts the modes back.
  last_words::rememberTerminal(fd_, saved_);
  changed_ = tcsetattr(fd_, TCSANOW, &raw) == 0;
  if (!changed_) last_words::forgetTerminal();
}

RawTerminal::~RawTerminal() {
  if (!changed_) return;
  last_words::forgetTerminal();
  tcsetattr(fd_, TCSANOW, &saved_);
}

TerminalSize terminalSizeOf(int fd) {
  winsize size{};
  // All zeros on failure, for which layOutPicture gives an empty layout.
  if (ioctl(fd, TIOCGWINSZ, &size) != 0) return {};
  return {size.ws_col, size.ws_row, size.ws_xpixel, size.ws_ypixel};
}

ResizeSignal::ResizeSignal() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGWINCH);
  // Unblocked, SIGWINCH would be discarded by default and never reach the descriptor.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  fd_ = signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
}

ResizeSignal::~ResizeSignal() {
  if (fd_ >= 0) close(fd_);
}

// Drains the descriptor until the non-blocking read fails, or poll would keep waking.
bool ResizeSignal::taken() {
  bool resized = false;
  signalfd_siginfo info{};
  while (fd_ >= 0 && read(fd_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) resized = true;
  return resized;
}

}  // namespace selfshow
