#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hosts/shared/screen_geometry.h"
#include "hosts/shared/sharp_scaling.h"

struct _XDisplay;  // Xlib's Display, whose macros stay out of this header

namespace selfshow {

struct Pc;
struct X11Library;

// The show's display without SDL: a full-screen window on the X display
// (the desktop's resolution, no mode change) with the mouse cursor hidden,
// showing the PC's frame buffer through its DAC at 4:3, centred on black.
// The picture is drawn at the rectangle's own size, crisp (SharpScaling),
// and sent to the server a band of rows at a time.
class X11Screen {
 public:
  // Whether the window can be drawn on `display`: its default visual is
  // 24-bit true colour.
  [[nodiscard]] static bool drawsOn(_XDisplay* display);
  // The window on a display it draws on.
  [[nodiscard]] static std::unique_ptr<X11Screen> open(const X11Library& x, _XDisplay* display, const char* title);
  X11Screen(const X11Screen&) = delete;
  X11Screen& operator=(const X11Screen&) = delete;
  ~X11Screen();

  void present(const Pc& pc);
  // The window's new size, as the server reports it.
  void resized(int width, int height);
  void toggleFullscreen();
  // The window is mapped (again).
  void mapped();

  [[nodiscard]] unsigned long window() const { return window_; }
  // The window manager's request to close the window comes with this atom.
  [[nodiscard]] unsigned long closeAtom() const { return closeAtom_; }

 private:
  static constexpr int kBandRows = 8;

  X11Screen(const X11Library& x, _XDisplay* display, unsigned long window);
  void changeFullscreen(long action);  // through the window manager: _NET_WM_STATE's add or toggle

  const X11Library& x_;
  _XDisplay* display_;
  unsigned long window_;
  unsigned long closeAtom_ = 0;
  unsigned long stateAtom_ = 0;
  unsigned long fullscreenAtom_ = 0;
  bool mappedBefore_ = false;
  int width_ = 0;
  int height_ = 0;
  ScreenGeometry geometry_;
  SharpScaling scaling_;
  std::vector<std::uint32_t> band_;  // one band of rows on its way to the server
};

}  // namespace selfshow
