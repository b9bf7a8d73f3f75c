#pragma once

#include <termios.h>

namespace selfshow {

// The terminal in raw mode while the show runs: every byte a key sends comes
// at once and unechoed, Ctrl+C, Ctrl+Z and Ctrl+\ are bytes rather than
// signals, and no flow control holds the output. Output processing stays on,
// so the console's lines end as they always do. The modes as they were come
// back on destruction, whichever way the show ends, at once: a terminal slow
// to take what was sent must not hold the show's end.
class RawTerminal {
 public:
  explicit RawTerminal(int fd);
  RawTerminal(const RawTerminal&) = delete;
  RawTerminal& operator=(const RawTerminal&) = delete;
  ~RawTerminal();

 private:
  int fd_;
  termios saved_{};
  bool changed_ = false;
};

// The terminal's size in cells and, where the terminal says, in pixels.
struct TerminalSize;
[[nodiscard]] TerminalSize terminalSizeOf(int fd);

// SIGWINCH, which says the terminal was resized, as a descriptor that turns
// readable: blocked in every thread made after it and read through signalfd,
// so that a wait in poll wakes for it. Make this before any thread starts.
class ResizeSignal {
 public:
  ResizeSignal();
  ResizeSignal(const ResizeSignal&) = delete;
  ResizeSignal& operator=(const ResizeSignal&) = delete;
  ~ResizeSignal();

  [[nodiscard]] int fd() const { return fd_; }
  // Whether the terminal was resized since the last call.
  [[nodiscard]] bool taken();

 private:
  int fd_ = -1;
};

}  // namespace selfshow
