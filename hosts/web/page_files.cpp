// The emulated PC's file calls on the web page, in place of the C library's
// (platform/emulated/file_calls.cpp): its one file is the page's own file,
// read from its decoding in memory, so the page needs no file system. The
// page's program runs its PC on a WebHost alone, which holds the reading.
#include "hosts/web/web_host.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/pc.h"
#include "platform/machine_contract.h"
#include "platform/services.h"

namespace selfshow {

namespace {

constexpr int kOwnFileHandle = 0;

OwnFileReader& ownFileOf(Machine& machine) { return static_cast<WebHost&>(machine.host).ownFile(); }

}  // namespace

std::string_view Platform::ownProgramPath() { return machine_.host.ownProgramPath(); }

// Any other path is a file that is not there.
void Platform::openFile(DosFile& file, std::string_view path) {
  closeFile(file);
  if (path != machine_.host.ownProgramPath()) return;
  ownFileOf(machine_).rewind();
  file.handle_ = kOwnFileHandle;
}

std::int64_t Platform::fileLength(const DosFile& file) { return file.handle_ < 0 ? 0 : ownFileOf(machine_).length(); }

void Platform::readBytes(DosFile& file, std::span<std::uint8_t> destination) {
  if (file.handle_ < 0) return;
  const std::size_t done = ownFileOf(machine_).read(destination);
  if (done > 0 && machine_.pc.memory.touchesFrameBuffer(destination.first(done)))
    machine_.host.frameBufferWritten(machine_.pc);
}

void Platform::readBytes(DosFile& file, FarBytes destination) {
  readBytes(file, machine_.pc.memory.span(destination.start, destination.count));
}

std::int64_t Platform::wholeProgramBytes(DosFile& /*file*/, std::span<std::uint8_t> /*scratchArea*/) {
  return machine_.host.ownProgramBytes();
}

void skipBytes(Machine& machine, int /*handle*/, std::int64_t count) { ownFileOf(machine).skip(count); }

void closeHandle(int /*handle*/) {}

}  // namespace selfshow
