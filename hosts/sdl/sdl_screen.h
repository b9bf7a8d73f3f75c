#pragma once

#include <cstdint>
#include <memory>

#include "hosts/sdl/sdl_handles.h"
#include "hosts/shared/screen_geometry.h"

namespace selfshow {

struct Pc;

// The show's display: a full-screen window (the desktop's resolution, no mode
// change) with the mouse cursor hidden, showing the PC's frame buffer through
// its DAC at 4:3, centred on black.
class SdlScreen {
 public:
  // Nothing when no display can be opened; SDL's video must be initialised.
  [[nodiscard]] static std::unique_ptr<SdlScreen> open(const char* title);

  // Draws the frame as it is now and hands it to the display. No vsync: the
  // caller paces the frames, and a delay is never stretched to a refresh.
  void present(const Pc& pc);
  void toggleFullscreen();
  [[nodiscard]] std::int64_t refreshIntervalUs() const { return refreshIntervalUs_; }

 private:
  SdlScreen(WindowHandle window, RendererHandle renderer, TextureHandle picture);
  void fitTo(int outputWidth, int outputHeight);

  WindowHandle window_;
  RendererHandle renderer_;
  TextureHandle picture_;   // 320×200, the frame through the DAC
  TextureHandle upscaled_;  // the whole-number enlargement, filtered down to the output
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  int maxTextureSide_ = 0;
  ScreenGeometry geometry_;
  std::int64_t refreshIntervalUs_ = 0;
};

}  // namespace selfshow
