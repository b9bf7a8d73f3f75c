// DOS file calls over POSIX (on Windows, over its C library's POSIX calls).
//
// The show's DOS open would ask for reading and writing. On Linux a running
// executable refuses write access, and a read-write open would also refuse a
// picture on read-only media, so the file is opened read-only, as the DOS
// program opens it too: the show never writes to it. Nor is the path cut to
// 79 characters, which would open the wrong file or none.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef _WIN32
#include <io.h>
#include <windows.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>

#include "platform/emulated/host.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/pc.h"
#include "platform/machine_contract.h"
#include "platform/services.h"

namespace selfshow {

namespace {

#ifdef _WIN32
// Windows' C library reads in text mode unless told otherwise, and takes
// narrow paths in the ANSI code page: the UTF-8 path is opened by its UTF-16
// form, in binary.
int openForReading(const char* utf8Path) {
  std::array<wchar_t, 4096> wide{};
  if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8Path, -1, wide.data(), static_cast<int>(wide.size())) ==
      0) {
    return -1;
  }
  return ::_wopen(wide.data(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}
// Its reads take an unsigned count: a gigabyte at a time.
long readSome(int handle, std::uint8_t* destination, std::size_t count) {
  return ::_read(handle, destination, static_cast<unsigned>(std::min<std::size_t>(count, 1U << 30)));
}
void moveBy(int handle, std::int64_t count) { ::_lseeki64(handle, count, SEEK_CUR); }
#else
int openForReading(const char* path) { return ::open(path, O_RDONLY | O_CLOEXEC); }
long readSome(int handle, std::uint8_t* destination, std::size_t count) { return ::read(handle, destination, count); }
void moveBy(int handle, std::int64_t count) { ::lseek(handle, static_cast<off_t>(count), SEEK_CUR); }
#endif

}  // namespace

std::string_view Platform::ownProgramPath() { return machine_.host.ownProgramPath(); }

void Platform::openFile(DosFile& file, std::string_view path) {
  closeFile(file);
  std::array<char, 4096> terminated{};
  if (path.empty() || path.size() >= terminated.size()) return;
  std::copy(path.begin(), path.end(), terminated.begin());
  file.handle_ = openForReading(terminated.data());
}

std::int64_t Platform::fileLength(const DosFile& file) {
  struct stat info {};
  if (file.handle_ < 0 || ::fstat(file.handle_, &info) != 0) return 0;
  return info.st_size;
}

void Platform::readBytes(DosFile& file, std::span<std::uint8_t> destination) {
  if (file.handle_ < 0 || destination.empty()) return;
  std::size_t done = 0;
  while (done < destination.size()) {
    const long got = readSome(file.handle_, destination.data() + done, destination.size() - done);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;  // end of file or a device error: the rest stays as it was
    done += static_cast<std::size_t>(got);
  }
  if (done > 0 && machine_.pc.memory.touchesFrameBuffer(destination.first(done)))
    machine_.host.frameBufferWritten(machine_.pc);
}

void Platform::readBytes(DosFile& file, FarBytes destination) {
  readBytes(file, machine_.pc.memory.span(destination.start, destination.count));
}

std::int64_t Platform::wholeProgramBytes() { return machine_.host.ownProgramBytes(); }

// The length is the file's whole 64-bit one.
void skipBytes(Machine& /*machine*/, int handle, std::int64_t count) { moveBy(handle, count); }

void closeHandle(int handle) { ::close(handle); }

}  // namespace selfshow
