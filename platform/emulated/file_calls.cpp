// DOS file calls over the C library's, which POSIX and Windows both have;
// the open, which differs, is the system's own (posix_files.cpp, or the
// Windows program's in hosts/windows).
//
// The show's DOS open would ask for reading and writing. On Linux a running
// executable refuses write access, and a read-write open would also refuse a
// picture on read-only media, so the file is opened read-only, as the DOS
// program opens it too: the show never writes to it. Nor is the path cut to
// 79 characters, which would open the wrong file or none.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/emulated/host.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/pc.h"
#include "platform/machine_contract.h"
#include "platform/services.h"

namespace selfshow {

std::string_view Platform::ownProgramPath() { return machine_.host.ownProgramPath(); }

std::int64_t Platform::fileLength(const DosFile& file) {
  struct stat info {};
  if (file.handle_ < 0 || ::fstat(file.handle_, &info) != 0) return 0;
  return info.st_size;
}

void Platform::readBytes(DosFile& file, std::span<std::uint8_t> destination) {
  if (file.handle_ < 0 || destination.empty()) return;
  std::size_t done = 0;
  while (done < destination.size()) {
    // A gigabyte at a time: Windows' C library takes an unsigned count.
    const auto piece = static_cast<unsigned>(std::min<std::size_t>(destination.size() - done, 1U << 30));
    const long got = ::read(file.handle_, destination.data() + done, piece);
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

std::int64_t Platform::wholeProgramBytes(DosFile& /*file*/, std::span<std::uint8_t> /*scratchArea*/) {
  return machine_.host.ownProgramBytes();
}

void skipBytes(Machine& /*machine*/, int handle, std::int64_t count) {
  ::lseek(handle, static_cast<off_t>(count), SEEK_CUR);
}

void closeHandle(int handle) { ::close(handle); }

}  // namespace selfshow
