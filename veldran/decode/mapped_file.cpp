#include "veldran/decode/mapped_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

[[noreturn]] void cannotRead(std::string_view name, const char* why) {
  failBadInput("cannot read " + std::string(name) + ": " + why);
}

}  // namespace

MappedFile::MappedFile(const std::filesystem::path& path) {
  // A folder, a device or a pipe is refused before it is opened: opening a
  // pipe would wait for a writer.
  const std::string name = inQuotes(path);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) cannotRead(name, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) cannotRead(name, "not a regular file");
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) cannotRead(name, std::strerror(errno));
  try {
    map(fd, name);
  } catch (...) {
    ::close(fd);
    throw;
  }
  ::close(fd);
}

MappedFile::MappedFile(int fd, std::string_view name) { map(fd, name); }

void MappedFile::map(int fd, std::string_view name) {
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) cannotRead(name, "not a regular file");
  size_ = static_cast<std::size_t>(st.st_size);
  if (size_ == 0) return;
  void* mapped = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
  if (mapped == MAP_FAILED) cannotRead(name, std::strerror(errno));
  data_ = static_cast<const std::uint8_t*>(mapped);
}

void MappedFile::release(std::size_t offset) {
  constexpr std::size_t kStep = std::size_t{4} << 20;
  const auto page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  const std::size_t end = std::min(offset, size_) / page * page;
  if (end < released_) released_ = 0;  // a decoder reading the bytes again from the start
  if (data_ == nullptr || end < released_ + kStep) return;
  // Advice, not a requirement: if it is not taken, the pages simply stay.
  (void)::madvise(const_cast<std::uint8_t*>(data_) + released_, end - released_, MADV_DONTNEED);
  released_ = end;
}

MappedFile::~MappedFile() {
  if (data_ != nullptr) ::munmap(const_cast<std::uint8_t*>(data_), size_);
}

}  // namespace selfshow::veldran
