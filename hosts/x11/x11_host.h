#pragma once

#include <cstdint>
#include <memory>

#include "hosts/posix/console_stream.h"
#include "hosts/posix/own_program.h"
#include "hosts/posix/present_log.h"
#include "hosts/posix/stop_signals.h"
#include "hosts/posix/terminal_echo.h"
#include "hosts/posix/text_line.h"
#include "hosts/shared/host_loop.h"
#include "hosts/shared/key_typing.h"
#include "hosts/x11/x11_screen.h"

union _XEvent;  // Xlib's XEvent

namespace selfshow {

struct X11Library;

// The desktop without SDL2: the PC's screen in a window of the X display,
// through libX11 alone, the keyboard as on the desktop, and no sound.
//
// Time passes on the monotonic clock, in the hosts' one loop (HostLoop). A
// window closed, SIGTERM, SIGHUP or SIGQUIT end the show at once, with exit
// code 255.
class X11Host final : public HostLoop {
 public:
  // The host on the X display that DISPLAY names, once it answers in colours
  // the window draws in; nothing, with why not in a few words, where there is
  // none.
  [[nodiscard]] static std::unique_ptr<X11Host> open(PresentLog& log, TextLine& whyNot);
  X11Host(const X11Host&) = delete;
  X11Host& operator=(const X11Host&) = delete;
  // Puts the screen and the terminal back.
  ~X11Host() override;

  std::int64_t nowUs() override;
  bool takeVideoMode(std::uint8_t mode) override;
  void speakerChanged(SpeakerOutput, std::int64_t) override {}
  void writeConsole(std::string_view text) override { console_.write(text); }
  std::string_view ownProgramPath() override { return kOwnProgramPath; }
  std::int64_t ownProgramBytes() override { return ownElfBytes(); }

  // Whether the picture's window was shown.
  [[nodiscard]] bool shown() const { return shown_; }

 private:
  struct DisplayCloser {
    int (*close)(_XDisplay*);
    void operator()(_XDisplay* display) const { close(display); }
  };

  X11Host(std::unique_ptr<const X11Library> x, _XDisplay* display, PresentLog& log);
  void takeInput(Pc& pc) override;
  [[nodiscard]] bool canPresent() const override { return screen_ != nullptr; }
  void present(const Pc& pc) override;
  [[nodiscard]] std::int64_t refreshIntervalUs() const override;
  void sleepUntil(Pc& pc, std::int64_t untilUs, bool inputEnds) override;

  void handle(Pc& pc, _XEvent& event);
  void closeDisplay();

  // Destroyed from the bottom up: the window, the display's connection, the
  // signal thread, the terminal, the console, and Xlib's functions last.
  std::unique_ptr<const X11Library> x_;
  ConsoleStream console_;
  TerminalEcho terminal_;
  StopSignals signals_;
  std::unique_ptr<_XDisplay, DisplayCloser> display_;
  PresentLog& log_;
  TextLine title_;
  std::unique_ptr<X11Screen> screen_;
  KeyTyping typing_;
  unsigned heldKeyCode_ = 0;  // the last key pressed while it is down: its presses after the first are repeats
  bool windowClosed_ = false;
  bool shown_ = false;
};

}  // namespace selfshow
