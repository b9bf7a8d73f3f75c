// DOS file calls (INT 21h).
//
// The own file is opened for reading only: the show never writes to it, and a
// read-write open would refuse every picture on a read-only file or medium.
#include <algorithm>
#include <array>

#include "platform/dos/machine.h"
#include "platform/dos/real_mode.h"
#include "platform/executable_length.h"
#include "platform/machine_contract.h"
#include "platform/services.h"

namespace selfshow {

namespace {

// The longest path the open passes on: DOS paths are at most 79 characters.
constexpr std::size_t kMostPathCharacters = 79;
// The largest piece a read takes at once, so that a piece starting anywhere
// in the paragraph of a normalised address stays inside its segment.
constexpr std::uint32_t kMostReadBytes = 0xFFF0;

void dosCall(RegisterBlock& regs) { dosInterrupt(0x21, &regs); }

bool failed(const RegisterBlock& regs) { return (regs.flags & dos::kCarryFlag) != 0; }

std::uint32_t longResult(const RegisterBlock& regs) { return std::uint32_t{regs.dx} << 16 | regs.ax; }

// Function 42h: moves the position of `handle` from `origin` (0 the start,
// 1 the current position, 2 the end) and gives the new one; false if DOS
// refused.
bool movePosition(int handle, std::uint8_t origin, std::uint32_t distance, std::uint32_t& position) {
  RegisterBlock regs;
  regs.ax = static_cast<std::uint16_t>(0x4200 | origin);
  regs.bx = static_cast<std::uint16_t>(handle);
  regs.cx = static_cast<std::uint16_t>(distance >> 16);
  regs.dx = static_cast<std::uint16_t>(distance & 0xFFFF);
  dosCall(regs);
  position = longResult(regs);
  return !failed(regs);
}

}  // namespace

// The linker script counts the program's file: its header and the image.
extern "C" const char fileBytes[];

// This program is also the Windows program's DOS stub, at the front of its
// file: the MZ header's dword at 3Ch then points at the Windows program's
// headers behind this one, which DOS does not load, and those count the
// whole program. They are read from the file's start into the scratch area,
// which holds them while this program stays some 700 bytes below its size.
std::int64_t Platform::wholeProgramBytes(DosFile& file, std::span<std::uint8_t> scratchArea) {
  const auto dosProgramBytes = static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(fileBytes));
  const std::int64_t length = fileLength(file);  // 0 for a file not open
  if (length <= 0) return dosProgramBytes;
  const auto front = scratchArea.first(static_cast<std::size_t>(std::min<std::int64_t>(length, scratchArea.size())));
  readBytes(file, front);
  std::uint32_t start = 0;
  (void)movePosition(file.handle_, 0, 0, start);
  const auto windowsProgramBytes = peLength(front);
  return windowsProgramBytes ? static_cast<std::int64_t>(*windowsProgramBytes) : dosProgramBytes;
}

void skipBytes(Machine& /*machine*/, int handle, std::int64_t count) {
  std::uint32_t position = 0;
  (void)movePosition(handle, 1, static_cast<std::uint32_t>(count), position);
}

void closeHandle(int handle) {
  RegisterBlock regs;
  regs.setAh(0x3E);
  regs.bx = static_cast<std::uint16_t>(handle);
  dosCall(regs);
}

// MS-DOS 3.0 and later put the program's full path behind the environment
// strings: each string ends in a NUL, an empty one ends them, and a word (the
// count of further strings) comes before the path.
std::string_view Platform::ownProgramPath() {
  RegisterBlock version;
  version.setAh(0x30);
  dosCall(version);
  if (version.al() < 3) return {};
  const auto environment = dos::peekWord(FarPointer{machine_.pspSegment, 0x2C});
  std::uint16_t at = 0;
  while (dos::peekByte(FarPointer{environment, at}) != 0) {
    while (dos::peekByte(FarPointer{environment, at++}) != 0) {
    }
  }
  at = static_cast<std::uint16_t>(at + 3);  // the empty string and the count
  std::size_t length = 0;
  for (char c;
       length < machine_.ownPath.size() && (c = static_cast<char>(dos::peekByte(FarPointer{environment, at}))) != 0;
       ++at) {
    machine_.ownPath[length++] = c;
  }
  return std::string_view(machine_.ownPath.data(), length);
}

void Platform::openFile(DosFile& file, std::string_view path) {
  closeFile(file);
  std::array<char, kMostPathCharacters + 1> terminated;
  const auto kept = path.substr(0, kMostPathCharacters);
  *std::copy(kept.begin(), kept.end(), terminated.begin()) = '\0';
  RegisterBlock regs;
  regs.ax = 0x3D00;  // open, read only, compatibility sharing
  const auto name = dos::farAddressInProgram(terminated.data());
  regs.ds = name.segment;
  regs.dx = name.offset;
  dosCall(regs);
  if (!failed(regs)) file.handle_ = regs.ax;
}

std::int64_t Platform::fileLength(const DosFile& file) {
  if (file.handle_ < 0) return 0;
  std::uint32_t position = 0;
  std::uint32_t end = 0;
  if (!movePosition(file.handle_, 1, 0, position) || !movePosition(file.handle_, 2, 0, end)) return 0;
  (void)movePosition(file.handle_, 0, position, position);
  return static_cast<std::int32_t>(end);  // DOS counts a file's length in 32 bits, signed for the size rule
}

void Platform::readBytes(DosFile& file, std::span<std::uint8_t> destination) {
  readBytes(file, FarBytes{dos::farAddressInProgram(destination.data()), destination.size()});
}

// Function 3Fh reads straight into the destination, video memory too. The
// count is taken in pieces that DOS can be handed (16 bits, inside one
// segment); a piece that comes back short ends the read.
void Platform::readBytes(DosFile& file, FarBytes destination) {
  if (file.handle_ < 0) return;
  FarPointer at = destination.start;
  for (std::uint32_t left = destination.count; left > 0;) {
    at = FarPointer{static_cast<std::uint16_t>(at.segment + (at.offset >> 4)),
                    static_cast<std::uint16_t>(at.offset & 0x0F)};
    const auto piece = static_cast<std::uint16_t>(std::min(left, kMostReadBytes));
    RegisterBlock regs;
    regs.setAh(0x3F);
    regs.bx = static_cast<std::uint16_t>(file.handle_);
    regs.cx = piece;
    regs.ds = at.segment;
    regs.dx = at.offset;
    dosCall(regs);
    if (failed(regs) || regs.ax != piece) return;
    at.offset = static_cast<std::uint16_t>(at.offset + piece);
    left -= piece;
  }
}

}  // namespace selfshow
