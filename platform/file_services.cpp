// DOS file calls over POSIX.
//
// The design opens the own file for reading and writing. On Linux a running
// executable refuses write access, and a read-write open would also refuse a
// picture on read-only media, so the file is opened read-only: the show never
// writes to it. Nor is the path cut to 79 characters, which would open the
// wrong file or none.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/host.h"
#include "platform/pc.h"
#include "platform/platform.h"

namespace selfshow {

DosFile::~DosFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::string_view Platform::ownProgramPath() { return host_.ownProgramPath(); }

void Platform::openFile(DosFile& file, std::string_view path) {
  closeFile(file);
  std::array<char, 4096> terminated{};
  if (path.empty() || path.size() >= terminated.size()) return;
  std::ranges::copy(path, terminated.begin());
  file.fd_ = ::open(terminated.data(), O_RDONLY | O_CLOEXEC);
}

std::int64_t Platform::fileLength(const DosFile& file) {
  struct stat info{};
  if (file.fd_ < 0 || ::fstat(file.fd_, &info) != 0) return 0;
  return info.st_size;
}

void Platform::readBytes(DosFile& file, std::span<std::uint8_t> destination) {
  if (file.fd_ < 0 || destination.empty()) return;
  std::size_t done = 0;
  while (done < destination.size()) {
    const ssize_t got = ::read(file.fd_, destination.data() + done, destination.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of file or a device error: the rest stays as it was
    done += static_cast<std::size_t>(got);
  }
  if (done > 0 && pc_.memory.touchesFrameBuffer(destination.first(done))) host_.frameBufferWritten(pc_);
}

void Platform::skipBytes(DosFile& file, std::int64_t count) {
  if (file.fd_ >= 0) ::lseek(file.fd_, static_cast<off_t>(count), SEEK_CUR);
}

void Platform::closeFile(DosFile& file) {
  if (file.fd_ >= 0) ::close(file.fd_);
  file.fd_ = -1;
}

}  // namespace selfshow
