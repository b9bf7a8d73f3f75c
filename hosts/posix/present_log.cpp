#include "hosts/posix/present_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace selfshow {

PresentLog::PresentLog() {
  if (const char* path = std::getenv("SELFSHOW_PRESENT_LOG"); path != nullptr && *path != '\0') {
    fd_ = ::open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  }
}

PresentLog::~PresentLog() {
  if (fd_ >= 0) ::close(fd_);
}

void PresentLog::framePresented(std::int64_t atUs) { writeLine("", atUs); }

void PresentLog::exited(int exitCode) { writeLine("exit ", exitCode); }

// One write per line, so that a reader watching the file never sees half a line.
void PresentLog::writeLine(const char* prefix, long long value) {
  if (fd_ < 0) return;
  char line[48];
  const int length = std::snprintf(line, sizeof line, "%s%lld\n", prefix, value);
  if (length > 0) (void)!::write(fd_, line, static_cast<std::size_t>(length));
}

}  // namespace selfshow
