#pragma once

#include <string_view>

namespace selfshow {

// All of `text` to `fd`, as far as it takes it; safe in a signal handler.
void writeAll(int fd, std::string_view text);

// Descriptors 0 to 2 that whoever started the show left closed are opened on
// /dev/null. Otherwise the next file opened (a log, the X connection) takes
// the lowest free number, and what is written to standard error lands in it.
// Call it first, before anything opens a file.
void openMissingStandardStreams();

// The show's console: standard error as it was at the start. The libraries
// a host loads (SDL, and ALSA, Wayland, Mesa under it) write their own
// complaints to descriptor 2, which for the run points at /dev/null, so that
// the console carries the show's own lines only; with SELFSHOW_VERBOSE set in the environment they
// are let through. A console whose reader has gone (a closed pipe) makes a
// write fail and changes nothing else: SIGPIPE is ignored.
class ConsoleStream {
 public:
  ConsoleStream();
  ConsoleStream(const ConsoleStream&) = delete;
  ConsoleStream& operator=(const ConsoleStream&) = delete;
  // Points descriptor 2 back at the console.
  ~ConsoleStream();

  void write(std::string_view text) const;

 private:
  int fd_ = -1;  // the console, set aside from descriptor 2 while libraries run
};

}  // namespace selfshow
