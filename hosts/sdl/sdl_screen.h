#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "hosts/sdl/sdl_handles.h"
#include "hosts/sdl/sdl_library.h"
#include "hosts/shared/frame_conversion.h"
#include "hosts/shared/screen_geometry.h"
#include "hosts/shared/sharp_scaling.h"

namespace selfshow {

struct Pc;

// The show's display: a full-screen window (the desktop's resolution, no mode
// change) with the mouse cursor hidden, showing the PC's frame buffer through
// its DAC at 4:3, centred on black.
class SdlScreen {
 public:
  // The window, hidden, and its renderer; nothing when none can be made.
  // SDL's video must be initialised.
  [[nodiscard]] static std::unique_ptr<SdlScreen> open(const SdlLibrary& sdl, const char* title);
  // Shows the window; false where the picture cannot be drawn in it.
  [[nodiscard]] bool show();

  // Draws the frame as it is now and hands it to the display. No vsync: the
  // caller paces the frames, and a delay is never stretched to a refresh.
  void present(const Pc& pc);
  void toggleFullscreen();
  [[nodiscard]] std::int64_t refreshIntervalUs() const { return refreshIntervalUs_; }

 private:
  // Rows converted and uploaded at a time: a band is small beside the whole
  // (a renderer's own copy of a streaming texture would double the whole's
  // memory).
  static constexpr int kBandRows = 8;

  SdlScreen(const SdlLibrary& sdl, WindowHandle window, RendererHandle renderer);
  bool fitTo(int outputWidth, int outputHeight);

  const SdlLibrary& sdl_;
  WindowHandle window_;
  RendererHandle renderer_;
  TextureHandle frame_;              // the frame through the DAC: 320×200, or the finished rectangle
  TextureHandle enlarged_;           // the frame enlarged by the renderer (none: frame_ is shown)
  SharpScaling scaling_;             // the rectangle drawn here (width 0: not here)
  std::vector<std::uint32_t> band_;  // one band of rows on its way to the texture
  bool enlargesOnGpu_ = false;
  int outputWidth_ = 0;
  int outputHeight_ = 0;
  int maxTextureSide_ = 0;
  ScreenGeometry geometry_;
  std::int64_t refreshIntervalUs_ = 0;
};

}  // namespace selfshow
