#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <memory>

#include "hosts/shared/host_loop.h"
#include "hosts/shared/key_typing.h"
#include "hosts/windows/console_messages.h"
#include "hosts/windows/sound_log.h"
#include "hosts/windows/windows_screen.h"
#include "hosts/windows/windows_speaker.h"

namespace selfshow {

// Windows: the PC's screen in a window, its speaker on the waveOut device,
// the keyboard as the BIOS would see it, the show's lines on the console it
// was started from (or in a message box).
//
// Time passes on the performance counter; the waits sleep on a
// high-resolution waitable timer and wake at once for a window message or
// the sound device. Closing the window, or the session ending, ends the
// show at once with exit code 255, as a stop signal does on Linux.
class WindowsHost final : public HostLoop {
 public:
  explicit WindowsHost(ConsoleMessages& console);
  WindowsHost(const WindowsHost&) = delete;
  WindowsHost& operator=(const WindowsHost&) = delete;
  // Puts the screen and the speaker back.
  ~WindowsHost() override;

  std::int64_t nowUs() override;
  bool takeVideoMode(std::uint8_t mode) override;
  void speakerChanged(SpeakerOutput output, std::int64_t atUs) override;
  void writeConsole(std::string_view text) override { console_.write(text); }
  // The running program's own file, as Windows names it.
  std::string_view ownProgramPath() override { return ownPath_.data(); }
  // The program's PE file, by the headers Windows mapped with its image.
  std::int64_t ownProgramBytes() override { return ownProgramBytes_; }
  // The window's title: the name of the program's own file.
  [[nodiscard]] const wchar_t* title() const { return title_; }

 protected:
  void takeInput(Pc& pc) override;
  [[nodiscard]] bool canPresent() const override { return screen_ != nullptr; }
  void present(const Pc& pc) override;
  [[nodiscard]] std::int64_t refreshIntervalUs() const override { return screen_->refreshIntervalUs(); }
  void sleepUntil(Pc& pc, std::int64_t untilUs, bool inputEnds) override;
  std::int64_t tendSound(std::int64_t nowUs) override;

 private:
  // The wait's timer: high resolution where Windows has it (10 1803 and
  // later), else an ordinary one with the system's timer at 1 ms.
  class WaitTimer {
   public:
    WaitTimer();
    WaitTimer(const WaitTimer&) = delete;
    WaitTimer& operator=(const WaitTimer&) = delete;
    ~WaitTimer();
    // Arms the timer to fire `durationUs` from now.
    void arm(std::int64_t durationUs);
    [[nodiscard]] HANDLE handle() const { return timer_; }

   private:
    HANDLE timer_ = nullptr;
    bool periodRaised_ = false;
  };

  bool openDisplay();
  void closeDisplay();
  void takeMessage(Pc& pc, const MSG& message);
  void keyDown(Pc& pc, const MSG& message);
  void character(Pc& pc, wchar_t unit);

  ConsoleMessages& console_;
  // Paths as long as the show can open (platform/emulated/file_calls.cpp).
  std::array<wchar_t, 4096> ownPathWide_{};
  std::array<char, 4096> ownPath_{};  // UTF-8, NUL-terminated; empty if it does not fit
  const wchar_t* title_ = L"selfshow";
  std::int64_t ownProgramBytes_ = 0;
  std::int64_t countsPerSecond_ = 1;
  WaitTimer timer_;
  std::unique_ptr<WindowsScreen> screen_;
  WindowsSpeaker speaker_;
  SoundLog soundLog_;
  KeyTyping typing_;
  wchar_t highSurrogate_ = 0;  // the first half of a character beyond the 16-bit range
  bool stopRequested_ = false;
};

}  // namespace selfshow
