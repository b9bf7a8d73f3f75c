#pragma once

#include <cstdint>
#include <string_view>

#include "hosts/posix/console_stream.h"
#include "hosts/posix/own_program.h"
#include "hosts/posix/stop_signals.h"
#include "hosts/posix/terminal_echo.h"
#include "hosts/shared/host_loop.h"

namespace selfshow {

// The show where no display can be had: the console on standard error, time
// on the monotonic clock, the terminal's signals; no screen, no sound. The
// VGA mode is refused, so a picture says "This Program Requires VGA" (and a
// file too small for one still says so first). SIGTERM, SIGHUP and SIGQUIT
// end the run, SIGINT is Ctrl-Break, as on the desktop.
class ConsoleHost final : public HostLoop {
 public:
  ConsoleHost() = default;

  std::int64_t nowUs() override;
  bool takeVideoMode(std::uint8_t mode) override;
  void speakerChanged(SpeakerOutput, std::int64_t) override {}
  void writeConsole(std::string_view text) override { console_.write(text); }
  std::string_view ownProgramPath() override { return kOwnProgramPath; }
  std::int64_t ownProgramBytes() override { return ownElfBytes(); }

 private:
  void takeInput(Pc& pc) override { signals_.feed(pc); }
  [[nodiscard]] bool canPresent() const override { return false; }
  void present(const Pc&) override {}
  [[nodiscard]] std::int64_t refreshIntervalUs() const override { return 0; }
  void sleepUntil(Pc& pc, std::int64_t untilUs, bool inputEnds) override;

  ConsoleStream console_;
  TerminalEcho terminal_;
  StopSignals signals_;
};

}  // namespace selfshow
