#pragma once

#include <SDL_events.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "hosts/sdl/console_stream.h"
#include "hosts/sdl/present_log.h"
#include "hosts/sdl/sdl_screen.h"
#include "hosts/sdl/sdl_speaker.h"
#include "hosts/sdl/stop_signals.h"
#include "hosts/sdl/terminal_echo.h"
#include "hosts/shared/key_typing.h"
#include "hosts/shared/pacing.h"
#include "platform/emulated/host.h"

namespace selfshow {

// The desktop: the PC's screen in an SDL window, its speaker on the audio
// device, the keyboard and the terminal's signals as the BIOS would see them.
//
// Time passes on the monotonic clock. Frames are presented only while time
// passes (delays, the key wait), paced as Pacing says. A window
// closed, SIGTERM, SIGHUP or SIGQUIT end the show at once, with exit code 255.
class SdlHost final : public Host {
 public:
  explicit SdlHost(PresentLog& log);
  SdlHost(const SdlHost&) = delete;
  SdlHost& operator=(const SdlHost&) = delete;
  // Puts the screen, the speaker and the terminal back.
  ~SdlHost() override;

  std::int64_t nowUs() override;
  void passTime(Pc& pc, std::int64_t untilUs) override;
  void waitForInput(Pc& pc) override;
  void pollInput(Pc& pc) override;
  bool takeVideoMode(std::uint8_t mode) override;
  void dacLoaded(const Pc& pc, int firstRegister, int count) override;
  void frameBufferWritten(const Pc& pc) override;
  void speakerChanged(SpeakerOutput output, std::int64_t atUs) override;
  void writeConsole(std::string_view text) override;
  // The running program's own file, through the link the kernel keeps to it.
  std::string_view ownProgramPath() override { return "/proc/self/exe"; }

 private:
  // SDL's settings before it starts, and SDL_Quit at the very end.
  struct SdlSession {
    SdlSession();
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;
    ~SdlSession();
  };

  bool openDisplay();
  void closeDisplay();
  void closeSpeaker();  // lets the sound play out
  void takeInput(Pc& pc);
  void handle(Pc& pc, const SDL_Event& event);
  void keyDown(Pc& pc, const SDL_KeyboardEvent& key);
  [[nodiscard]] bool framePending() const { return screen_ && dirty_; }
  void presentIfDue(const Pc& pc);
  void waitUntil(Pc& pc, std::int64_t untilUs);

  // Destroyed from the bottom up: sound, window, the signal thread, SDL, the
  // terminal, and the console last.
  ConsoleStream console_;
  TerminalEcho terminal_;
  SdlSession session_;
  StopSignals signals_;
  PresentLog& log_;
  std::string title_;
  std::unique_ptr<SdlScreen> screen_;
  SdlSpeaker speaker_;

  bool dirty_ = false;  // the screen changed since it was last presented
  Pacing pacing_;
  KeyTyping typing_;
  bool windowClosed_ = false;
};

}  // namespace selfshow
