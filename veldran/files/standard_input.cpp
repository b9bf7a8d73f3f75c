#include "veldran/files/standard_input.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

[[noreturn]] void cannot(const char* what) { failBadInput(std::string(what) + ": " + std::strerror(errno)); }

// An unlinked file in the temporary folder: it goes when it is closed, on
// every way out, a signal's included (but for the moment between a named
// file's making and its unlinking, where unnamed files are not to be had).
int unlinkedTemporaryFile() {
  const char* folder = std::getenv("TMPDIR");
  const std::string path = folder != nullptr && *folder != '\0' ? folder : "/tmp";
  int fd = ::open(path.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
    // A file system without unnamed files: a named one, unlinked at once.
    std::string name = path + "/veldran-input.XXXXXX";
    fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd >= 0) ::unlink(name.c_str());
  }
  if (fd < 0) cannot(("cannot hold standard input in " + path).c_str());
  return fd;
}

// The bytes written so far, mapped for `worthReading` to judge.
std::uint64_t judge(int fd, std::size_t size, const BytesWorthReading& worthReading) {
  void* mapped = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
  if (mapped == MAP_FAILED) cannot("cannot hold standard input");
  std::uint64_t worth = 0;
  try {
    worth = worthReading({static_cast<const std::uint8_t*>(mapped), size});
  } catch (...) {
    ::munmap(mapped, size);
    throw;
  }
  ::munmap(mapped, size);
  return worth;
}

}  // namespace

StandardInputFile::StandardInputFile(const BytesWorthReading& worthReading) {
  struct stat st {};
  if (::fstat(STDIN_FILENO, &st) != 0) cannot("cannot read standard input");
  if (S_ISREG(st.st_mode)) {
    fd_ = STDIN_FILENO;
    return;
  }
  fd_ = unlinkedTemporaryFile();
  owned_ = true;
  std::array<std::uint8_t, 65536> chunk{};
  std::size_t size = 0, nextLook = chunk.size();
  std::uint64_t worth = UINT64_MAX;
  while (size < worth) {
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), worth - size));
    const ssize_t got = ::read(STDIN_FILENO, chunk.data(), wanted);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) cannot("cannot read standard input");
    if (got == 0) return;
    for (std::size_t at = 0; at < static_cast<std::size_t>(got);) {
      const ssize_t written = ::write(fd_, chunk.data() + at, static_cast<std::size_t>(got) - at);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) cannot("cannot hold standard input");
      at += static_cast<std::size_t>(written);
    }
    size += static_cast<std::size_t>(got);
    if (size >= nextLook) {
      worth = judge(fd_, size, worthReading);
      nextLook *= 2;
    }
  }
}

StandardInputFile::~StandardInputFile() {
  if (owned_) ::close(fd_);
}

}  // namespace selfshow::veldran
