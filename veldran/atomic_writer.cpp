#include "veldran/atomic_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

std::string systemError() { return std::strerror(errno); }

// Closes the descriptor and removes the temporary file unless the write went
// through; this is what keeps a failed write from leaving anything behind.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& out, unsigned mode) {
    const std::filesystem::path folder = out.has_parent_path() ? out.parent_path() : ".";
    std::random_device random;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      std::string name = ".";  // appended piece by piece: GCC 12 misreads "." + string at -O3 (-Wrestrict)
      name += out.filename().string();
      name += '.';
      name += std::to_string(random() % 1000000);
      name += ".tmp";
      path_ = folder / name;
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) failBadInput("cannot write " + out.string() + ": " + systemError());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!kept_) ::unlink(path_.c_str());
  }

  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Closes the file, reporting the error a delayed write may only show here.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  void keep() { kept_ = true; }

 private:
  std::filesystem::path path_;
  int fd_ = -1;
  bool kept_ = false;
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// rename() replaces whatever is there; without leave to overwrite, a file
// that appeared since the check must survive, so the move refuses it.
bool moveInPlace(const std::filesystem::path& from, const std::filesystem::path& to, Overwrite overwrite) {
  if (overwrite == Overwrite::allow) return ::rename(from.c_str(), to.c_str()) == 0;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return false;
  // A file system without RENAME_NOREPLACE: link() refuses an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

void syncFolder(const std::filesystem::path& out) {
  const std::filesystem::path folder = out.has_parent_path() ? out.parent_path() : ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is durable once the folder is; a failure here loses nothing written
  ::close(fd);
}

}  // namespace

void checkOutputPath(const std::filesystem::path& out, std::initializer_list<std::filesystem::path> sources,
                     Overwrite overwrite) {
  struct stat outStat{};
  if (::stat(out.c_str(), &outStat) != 0) return;  // nothing there yet (or unreachable: the write will say)
  for (const auto& source : sources) {
    struct stat sourceStat{};
    if (::stat(source.c_str(), &sourceStat) == 0 && sourceStat.st_dev == outStat.st_dev &&
        sourceStat.st_ino == outStat.st_ino) {
      failBadInput(out.string() + " is the same file as " + source.string() + "; choose another output");
    }
  }
  if (S_ISDIR(outStat.st_mode)) failBadInput(out.string() + " is a folder; give the output file's name");
  if (overwrite == Overwrite::refuse) {
    failBadInput(out.string() + " already exists; pass --force to replace it");
  }
}

void writeFileAtomically(const std::filesystem::path& out, std::initializer_list<std::span<const std::uint8_t>> parts,
                         Overwrite overwrite, unsigned mode) {
  TemporaryFile temporary(out, mode);
  for (const auto part : parts) {
    if (!writeAll(temporary.fd(), part)) failBadInput("cannot write " + out.string() + ": " + systemError());
  }
  if (::fsync(temporary.fd()) != 0 || !temporary.close()) {
    failBadInput("cannot write " + out.string() + ": " + systemError());
  }
  if (!moveInPlace(temporary.path(), out, overwrite)) {
    if (errno == EEXIST) failBadInput(out.string() + " already exists; pass --force to replace it");
    failBadInput("cannot write " + out.string() + ": " + systemError());
  }
  temporary.keep();
  syncFolder(out);
}

}  // namespace selfshow::veldran
