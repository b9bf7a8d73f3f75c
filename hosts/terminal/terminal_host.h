#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "hosts/posix/own_program.h"
#include "hosts/posix/stop_signals.h"
#include "hosts/shared/host_loop.h"
#include "hosts/shared/key_typing.h"
#include "hosts/terminal/byte_output.h"
#include "hosts/terminal/key_parser.h"
#include "hosts/terminal/picture_layout.h"
#include "hosts/terminal/raw_terminal.h"
#include "hosts/terminal/terminal_answers.h"
#include "hosts/terminal/terminal_output.h"

namespace selfshow {

// Whether the show can be drawn in the terminal it was started from: its
// standard input and output are that terminal, the show is in its
// foreground, and TERM names one that takes escape sequences.
[[nodiscard]] bool terminalCanShow();

// The show in the terminal it was started from, for a machine with no
// display: the picture drawn in the best way the terminal offers (asked at
// the mode switch), keys from the terminal in raw mode, no sound.
//
// The 256-colour mode is the terminal's alternate screen, the picture at 4:3
// in the middle on black, drawn again after a resize; text mode is the
// terminal's own screen again. The console is standard error; console text
// written on the picture's screen is kept and written once the terminal's
// own screen is back. Ctrl+\ is Ctrl-Break. SIGINT is Ctrl-Break too,
// SIGTERM, SIGHUP, SIGQUIT and SIGPIPE stop the show (exit code 255), in the
// middle of a frame too, and so does the terminal going away. A terminal
// that stops taking what it is sent holds the show half a second at a time
// at most: the frame is given up, and drawn again later. The terminal's
// modes, its screen and its cursor are put back on destruction, whichever
// way the show ended.
class TerminalHost final : public HostLoop, private ByteSink {
 public:
  TerminalHost();
  TerminalHost(const TerminalHost&) = delete;
  TerminalHost& operator=(const TerminalHost&) = delete;
  ~TerminalHost() override;

  std::int64_t nowUs() override;
  bool takeVideoMode(std::uint8_t mode) override;
  void speakerChanged(SpeakerOutput, std::int64_t) override {}
  void writeConsole(std::string_view text) override;
  std::string_view ownProgramPath() override { return kOwnProgramPath; }
  std::int64_t ownProgramBytes() override { return ownElfBytes(); }

 private:
  void takeInput(Pc& pc) override;
  [[nodiscard]] bool canPresent() const override;
  void present(const Pc& pc) override;
  [[nodiscard]] std::int64_t refreshIntervalUs() const override;
  void sleepUntil(Pc& pc, std::int64_t untilUs, bool inputEnds) override;

  void send(std::string_view bytes) override;
  void askDrawing(Pc& pc);
  void enterPicture();
  void leavePicture();
  void readKeys(Pc& pc);

  // Made in this order, before the signal thread, which must inherit the
  // blocked SIGWINCH; the terminal's modes are put back last.
  RawTerminal raw_;
  ResizeSignal resize_;
  StopSignals signals_;
  TerminalOutput terminal_;
  TerminalOutput console_;  // standard error, which may be the terminal too
  ByteOutput out_;
  KeyParser keys_;
  KeyTyping typing_;

  TerminalAnswers answers_;
  bool asking_ = false;  // the terminal is being asked what it can draw
  Drawing drawing_ = Drawing::ColorCube;
  bool drawingKnown_ = false;
  bool onPicture_ = false;  // on the alternate screen, in the 256-colour mode
  bool resized_ = true;
  bool gone_ = false;     // the terminal can no longer be written to or read from
  bool givenUp_ = false;  // the rest of the frame, or of the way out, goes unsent
  bool ending_ = false;   // the host is putting the terminal back
  TerminalSize size_;
  PictureLayout layout_;
  std::int64_t lastByteUs_ = 0;
  bool awaitingTerminal_ = false;  // a frame went out, and the terminal has not said it drew it
  std::int64_t frameSentUs_ = 0;
  // Console text written on the picture's screen, for the terminal's own.
  std::array<char, 512> heldText_{};
  std::size_t heldLength_ = 0;
};

}  // namespace selfshow
