#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/far_pointer.h"
#include "platform/register_block.h"

namespace selfshow {

inline constexpr std::uint8_t kTextMode = 0x03;
inline constexpr std::uint8_t kVgaMode = 0x13;

// How a run ends. The refusals have codes of their own, so that a caller can
// tell them from a show that ran to its end or was broken off.
inline constexpr int kExitShown = 0;
inline constexpr int kExitBadSize = 1;
inline constexpr int kExitNoVga = 2;
inline constexpr int kExitBreak = 255;  // Ctrl-Break, or a stop by the user

// Room for the run's buffers (the 8 KiB scratch area and two palettes), in
// memory that the BIOS can be handed by its far address.
inline constexpr std::size_t kRunMemoryBytes = 0x2600;

// The machine under the services: each implementation defines it (the
// emulated PC with its host, or the real machine in real mode), as
// machine_contract.h lists.
struct Machine;

// The show's one file, as a handle. A file still open when the run ends is
// left to the system to close.
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

 private:
  friend class Platform;
  int handle_ = -1;
};

// The services the show takes from the BIOS, the VGA, the timer and DOS.
// There are two implementations, chosen at link time: over the emulated PC
// (platform/emulated) and over the real machine in real mode (platform/dos).
// What is the same on both is written once in platform/; machine_contract.h
// lists what each machine defines. Operations return no status: a failed
// open leaves the file closed, a short read leaves the rest of its
// destination as it was.
class Platform {
 public:
  explicit Platform(Machine& machine) : machine_(machine) {}
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // BIOS services reached through a register block: INT 10h (00h set mode,
  // 0Fh get mode, 1012h load DAC block) and INT 16h (00h read key, 01h key
  // available). Loads AX to ES from the block, runs the service and stores
  // all ten words back, Flags included.
  void callInterrupt(std::uint8_t number, RegisterBlock& regs);

  // Video.
  void setVideoMode(RegisterBlock& regs, std::uint8_t mode);
  [[nodiscard]] std::uint8_t getVideoMode(RegisterBlock& regs);
  void loadDacBlock(RegisterBlock& regs, std::uint16_t firstRegister, std::uint16_t count, FarPointer triples);
  [[nodiscard]] FarBytes frameBuffer();
  void restoreTextMode(RegisterBlock& regs);

  // Tone and time. `delayMs(0)` returns at once. Back-to-back waits are paced
  // from the end of the previous one, so a fade of n passes lasts
  // n × stepDelay, the passes' own work included.
  void startTone(std::uint16_t hz);
  void stopTone();
  void delayMs(std::uint16_t ms);

  // Keyboard.
  std::uint8_t waitForKey();
  [[nodiscard]] bool keyWaiting();

  // Files.
  [[nodiscard]] std::string_view ownProgramPath();
  void openFile(DosFile& file, std::string_view path);
  // The length as the system gives it; the size rule compares it as a signed
  // number.
  [[nodiscard]] std::int64_t fileLength(const DosFile& file);
  // What stands in front of the block in a whole picture of this program:
  // its own file's program part (its executable image), in bytes; a shorter
  // leading part is a picture cut short (cutShort, picture_block.h). A
  // machine that must read the headers of `file`, open at its start, to tell
  // reads them into `scratchArea` and leaves the file at its start.
  [[nodiscard]] std::int64_t wholeProgramBytes(DosFile& file, std::span<std::uint8_t> scratchArea);
  // The first read: brings the file position from the start to the block,
  // storing the leading part in `scratchArea` where it fits.
  void readLeadingPart(DosFile& file, std::span<std::uint8_t> scratchArea, std::int64_t length);
  void readBytes(DosFile& file, std::span<std::uint8_t> destination);
  void readBytes(DosFile& file, FarBytes destination);
  void closeFile(DosFile& file);

  // Console and exit.
  void writeConsoleLine(std::string_view cp437);
  // One plain line (ASCII, no line end) for the person the picture was sent
  // to, below the show's own message, where the console takes one: today's
  // systems' consoles do; the DOS screen keeps to the show's messages.
  void writeReceiverNote(std::string_view line);
  [[noreturn]] void terminate(int exitCode);

  // Where the run's buffers live, and the far address of one of them.
  [[nodiscard]] std::span<std::uint8_t, kRunMemoryBytes> runMemory();
  [[nodiscard]] FarPointer farAddressOf(std::span<const std::uint8_t> buffer);

 private:
  void testCtrlBreak();

  Machine& machine_;
  std::optional<std::uint8_t> pendingScanCode_;  // the second half of an extended key
};

}  // namespace selfshow
