// The file services that are the same on every machine, over its skip and
// close.
#include "platform/machine_contract.h"
#include "platform/services.h"

namespace selfshow {

DosFile::~DosFile() {
  if (handle_ >= 0) closeHandle(handle_);
}

// A DOS program within the 8,192 bytes fits the scratch area whole. A file
// with more in front of its block (our Linux program, a Windows program with
// the DOS one as its stub) is passed over by moving the position, rather than
// read past the area's end.
void Platform::readLeadingPart(DosFile& file, std::span<std::uint8_t> scratchArea, std::int64_t length) {
  if (length <= static_cast<std::int64_t>(scratchArea.size())) {
    readBytes(file, scratchArea.first(static_cast<std::size_t>(length)));
  } else if (file.handle_ >= 0) {
    skipBytes(machine_, file.handle_, length);
  }
}

void Platform::closeFile(DosFile& file) {
  if (file.handle_ >= 0) closeHandle(file.handle_);
  file.handle_ = -1;
}

}  // namespace selfshow
