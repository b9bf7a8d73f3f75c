/*
 * Opens a terminal a second time without blocking, then writes in a loop that polls for room
 * whenever the terminal is full.
 */
#include "hosts/terminal/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "hosts/posix/monotonic_clock.h"

namespace selfshow {

TerminalOutput::TerminalOutput(int fd) : fd_(fd) {
  if (fd < 0 || fd > 9 || isatty(fd) != 1) return;
  // Opened again through the process's own link to it: the same terminal.
  char path[] = "/proc/self/fd/0";
  // sizeof counts the NUL, so this is the last digit: 2 gives /proc/self/fd/2, and a two-digit fd
  // would not fit.
  path[sizeof path - 2] = static_cast<char>('0' + fd);
  const int own = ::open(path, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (own < 0) return;
  fd_ = own;
  own_ = true;
}

TerminalOutput::~TerminalOutput() {
  if (own_) ::close(fd_);
}

TerminalOutput::Outcome TerminalOutput::write(std::string_view bytes, std::int64_t stallUs) const {
  std::int64_t untilUs = monotonicNowUs() + stallUs;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      // Progress restarts the wait: stallUs limits one silence, not the whole write.
      untilUs = monotonicNowUs() + stallUs;
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written == 0 || errno != EAGAIN) return Outcome::Gone;
    const std::int64_t leftUs = untilUs - monotonicNowUs();
    if (leftUs <= 0) return Outcome::Stalled;
    // Rounded up, since 1 us left would otherwise poll for 0 ms and spin.
    pollfd out{fd_, POLLOUT, 0};
    (void)::poll(&out, 1, static_cast<int>((leftUs + 999) / 1000));
  }
  return Outcome::Written;
}

}  // namespace selfshow
