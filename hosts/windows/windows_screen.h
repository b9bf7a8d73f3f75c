#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "hosts/shared/screen_geometry.h"
#include "hosts/windows/area_scaling.h"

namespace selfshow {

struct Pc;

// What the window heard while its messages were dispatched, for the host to
// act on once the dispatch is over (nothing is thrown through Windows' code).
struct WindowEvents {
  bool closeRequested = false;  // the window closed, or the session ends
  bool exposed = false;         // part of the window needs drawing again
};

// The PC's screen in a window of its own: full screen and borderless on the
// monitor Windows opens it on, or (Alt+Enter) a window on the desktop. The
// picture is 4:3 in the largest rectangle that fits, scaled to it as the
// Linux desktop scales it (AreaScaling).
class WindowsScreen {
 public:
  // Made hidden, shown black: nullptr where no window can be made.
  static std::unique_ptr<WindowsScreen> open(const wchar_t* title);
  WindowsScreen(const WindowsScreen&) = delete;
  WindowsScreen& operator=(const WindowsScreen&) = delete;
  ~WindowsScreen();

  void present(const Pc& pc);
  void toggleFullscreen();
  [[nodiscard]] std::int64_t refreshIntervalUs() const { return refreshIntervalUs_; }
  [[nodiscard]] HWND window() const { return window_; }
  // Takes what the dispatch gathered, and forgets it.
  WindowEvents takeEvents();

 private:
  WindowsScreen() = default;
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void fillMonitor();
  void fitTo(int outputWidth, int outputHeight);
  void measureRefresh();

  HWND window_ = nullptr;
  bool fullscreen_ = true;
  WindowEvents events_;
  std::int64_t refreshIntervalUs_ = 0;

  int outputWidth_ = 0;
  int outputHeight_ = 0;
  ScreenGeometry geometry_;
  std::unique_ptr<AreaScaling> scaling_;
  std::unique_ptr<std::uint32_t[]> picture_;  // the scaled frame, rows from the top
};

}  // namespace selfshow
