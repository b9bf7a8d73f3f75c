/*
 * Moves the console to a descriptor of its own and points descriptor 2 at /dev/null, until the
 * destructor undoes both. Text goes to that copy, or to descriptor 2 where none was made.
 */
#include "hosts/posix/console_stream.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "hosts/posix/last_words.h"

namespace selfshow {

void writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    // A result of 0 ends the loop too; retrying it could spin forever.
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void openMissingStandardStreams() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor is the one just found closed.
    (void)::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  }
}

ConsoleStream::ConsoleStream() {
  ::signal(SIGPIPE, SIG_IGN);
  const char* verbose = std::getenv("SELFSHOW_VERBOSE");
  if (verbose != nullptr && *verbose != '\0') return;
  const int quiet = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (quiet < 0) return;
  // Numbered 3 or higher, so the copy never takes a standard descriptor's place.
  fd_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (fd_ >= 0) ::dup2(quiet, STDERR_FILENO);
  ::close(quiet);
  last_words::rememberConsole(fd_);
}

ConsoleStream::~ConsoleStream() {
  if (fd_ < 0) return;
  // Forgotten before the close, so that endNow finds no closed descriptor here.
  last_words::rememberConsole(-1);
  ::dup2(fd_, STDERR_FILENO);
  ::close(fd_);
}

void ConsoleStream::write(std::string_view text) const { writeAll(fd_ >= 0 ? fd_ : STDERR_FILENO, text); }

}  // namespace selfshow
