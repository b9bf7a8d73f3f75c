#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/memory.h"
#include "platform/register_block.h"

namespace selfshow {

class Host;
struct Pc;

// Thrown by terminate (and by a host that stops the show) to unwind to the
// program's entry, where the host puts the screen, speaker and terminal back.
struct RunEnded {
  int exitCode;
};

// The show's one file. Closing is idempotent; a file still open when the run
// ends is closed here, as the system would close it.
class DosFile {
 public:
  DosFile() = default;
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  ~DosFile();

 private:
  friend class Platform;
  int fd_ = -1;
};

// The services the show takes from the BIOS, the VGA, the timer and DOS,
// over the emulated PC and the host it runs on. Operations return no status:
// a failed open leaves the file closed, a short read leaves the rest of its
// destination as it was.
class Platform {
 public:
  Platform(Pc& pc, Host& host) : pc_(pc), host_(host) {}

  // BIOS services reached through a register block: INT 10h (00h set mode,
  // 0Fh get mode, 1012h load DAC block) and INT 16h (00h read key, 01h key
  // available). Loads AX to ES from the block, runs the service and stores
  // all ten words back, Flags included.
  void callInterrupt(std::uint8_t number, RegisterBlock& regs);

  // Video.
  void setVideoMode(RegisterBlock& regs, std::uint8_t mode);
  [[nodiscard]] std::uint8_t getVideoMode(RegisterBlock& regs);
  void loadDacBlock(RegisterBlock& regs, std::uint16_t firstRegister, std::uint16_t count, FarPointer triples);
  [[nodiscard]] std::span<std::uint8_t, kFrameBufferBytes> frameBuffer();
  void restoreTextMode(RegisterBlock& regs);

  // Tone and time.
  void startTone(std::uint16_t hz);
  void stopTone();
  void delayMs(std::uint16_t ms);

  // Keyboard.
  std::uint8_t waitForKey();
  [[nodiscard]] bool keyWaiting();

  // Files. The path is followed to the file itself; nothing cuts it short.
  [[nodiscard]] std::string_view ownProgramPath();
  void openFile(DosFile& file, std::string_view path);
  [[nodiscard]] std::int64_t fileLength(const DosFile& file);
  void readBytes(DosFile& file, std::span<std::uint8_t> destination);
  void skipBytes(DosFile& file, std::int64_t count);
  void closeFile(DosFile& file);

  // Console and exit.
  void writeConsoleLine(std::string_view cp437);
  [[noreturn]] void terminate(int exitCode);

  [[nodiscard]] Pc& pc() { return pc_; }

 private:
  void videoService(RegisterBlock& regs);
  void keyboardService(RegisterBlock& regs);
  void writePort(std::uint16_t port, std::uint8_t value);
  void writeConsole(std::string_view cp437);
  void testCtrlBreak();

  Pc& pc_;
  Host& host_;
  std::optional<std::uint8_t> pendingScanCode_;  // the second half of an extended key
};

}  // namespace selfshow
