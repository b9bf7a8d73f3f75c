#pragma once

#include <cstdint>
#include <string_view>

#include "platform/emulated/speaker.h"
#include "platform/services.h"

namespace selfshow {

struct Pc;

// Thrown by `terminate`, and by a host that stops the show, to unwind to the
// program's entry (`runOnPc`), where the host puts the screen, the speaker and
// the terminal back. The code is one of platform/services.h's; a host that
// stops the show throws RunEnded{kExitBreak}.
struct RunEnded {
  int exitCode;
};

// What the emulated PC runs on. A host gives the machine its time, presents
// its screen and sound, and feeds it keys and Ctrl-Break. Every call comes
// from the show's one thread.
class Host {
 public:
  Host() = default;
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;
  virtual ~Host() = default;

  // Time, in microseconds on a clock that never goes back.
  [[nodiscard]] virtual std::int64_t nowUs() = 0;
  // Lets time pass until `untilUs`: keys typed meanwhile land in the PC's
  // buffer, and the screen is presented if it changed.
  virtual void passTime(Pc& pc, std::int64_t untilUs) = 0;
  // Returns once the key buffer holds a key (Ctrl-Break queues one too).
  virtual void waitForInput(Pc& pc) = 0;
  // Takes in whatever input has arrived by now, without waiting.
  virtual void pollInput(Pc& pc) = 0;

  // A mode switch asks the display first; false means it cannot show that mode.
  virtual bool takeVideoMode(std::uint8_t mode) = 0;
  // The picture changed: mark it for presenting; do not present now.
  virtual void dacLoaded(const Pc& pc, int firstRegister, int count) = 0;
  virtual void frameBufferWritten(const Pc& pc) = 0;

  // The speaker's output changed at `atUs`.
  virtual void speakerChanged(SpeakerOutput output, std::int64_t atUs) = 0;

  // UTF-8 text for the console, line ends included.
  virtual void writeConsole(std::string_view text) = 0;

  // The file that plays the part of the running program's own file; the view
  // stays valid for the run and is followed by a NUL.
  [[nodiscard]] virtual std::string_view ownProgramPath() = 0;
  // What stands in front of the block in a whole picture of this program:
  // its executable image, in bytes; 0 where no program is known (a test's
  // file), so that only the size rule judges it.
  [[nodiscard]] virtual std::int64_t ownProgramBytes() = 0;
};

}  // namespace selfshow
