#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "hosts/posix/console_stream.h"
#include "hosts/posix/own_program.h"
#include "hosts/posix/present_log.h"
#include "hosts/posix/stop_signals.h"
#include "hosts/posix/terminal_echo.h"
#include "hosts/posix/text_line.h"
#include "hosts/sdl/sdl_library.h"
#include "hosts/sdl/sdl_screen.h"
#include "hosts/sdl/sdl_speaker.h"
#include "hosts/shared/host_loop.h"
#include "hosts/shared/key_typing.h"

namespace selfshow {

// The desktop: the PC's screen in an SDL window, its speaker on the audio
// device, the keyboard and the terminal's signals as the BIOS would see them.
//
// Time passes on the monotonic clock, in the hosts' one loop (HostLoop). A
// window closed, SIGTERM, SIGHUP or SIGQUIT end the show at once, with exit
// code 255.
class SdlHost final : public HostLoop {
 public:
  SdlHost(std::unique_ptr<const SdlLibrary> sdl, PresentLog& log);
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;
  // Puts the screen, the speaker and the terminal back.
  ~SdlHost() override;

  std::int64_t nowUs() override;
  bool takeVideoMode(std::uint8_t mode) override;
  void speakerChanged(SpeakerOutput output, std::int64_t atUs) override;
  void writeConsole(std::string_view text) override;
  // The running program's own file, through the link the kernel keeps to it.
  std::string_view ownProgramPath() override { return kOwnProgramPath; }
  std::int64_t ownProgramBytes() override { return ownElfBytes(); }

  // Starts SDL's video, which finds the display. False where there is none
  // a person could see and answer: none opened, or SDL's offscreen or dummy
  // driver, which show nothing and take no keys.
  bool startVideo();
  // Makes the window, hidden until the picture's screen opens, once video has
  // started. False, and why in `whyNot`, where none can be made.
  bool makeWindow(TextLine& whyNot);
  // Why the display could not be had, in a few words; empty while it could.
  [[nodiscard]] const TextLine& noDisplayCause() const { return noDisplayCause_; }

 private:
  void takeInput(Pc& pc) override;
  [[nodiscard]] bool canPresent() const override { return shown_; }
  void present(const Pc& pc) override;
  [[nodiscard]] std::int64_t refreshIntervalUs() const override { return screen_->refreshIntervalUs(); }
  void sleepUntil(Pc& pc, std::int64_t untilUs, bool inputEnds) override;

  // SDL's settings before it starts, and SDL_Quit at the very end.
  struct SdlSession {
    explicit SdlSession(const SdlLibrary& library);
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession();
    const SdlLibrary& sdl;
  };

  bool refuseDisplay(const TextLine& cause);
  bool openDisplay();
  void closeDisplay();
  void closeSpeaker();  // lets the sound play out
  void handle(Pc& pc, const SDL_Event& event);
  void keyDown(Pc& pc, const SDL_KeyboardEvent& key);

  // Destroyed from the bottom up: sound, window, the signal thread, SDL, the
  // terminal, the console, and SDL's functions last.
  std::unique_ptr<const SdlLibrary> sdl_;
  ConsoleStream console_;
  TerminalEcho terminal_;
  SdlSession session_;
  StopSignals signals_;
  PresentLog& log_;
  TextLine title_;
  std::unique_ptr<SdlScreen> screen_;
  SdlSpeaker speaker_;

  KeyTyping typing_;
  bool videoStarted_ = false;
  bool shown_ = false;  // the window is made and shown
  bool windowClosed_ = false;
  TextLine noDisplayCause_;
};

}  // namespace selfshow
