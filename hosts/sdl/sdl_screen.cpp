#include "hosts/sdl/sdl_screen.h"

#include <SDL_events.h>  // SDL_DISABLE
#include <SDL_hints.h>
#include <SDL_mouse.h>

#include <algorithm>
#include <span>
#include <string_view>

#include "hosts/shared/frame_conversion.h"
#include "platform/emulated/pc.h"

namespace selfshow {

namespace {

constexpr int kAssumedRefreshHz = 60;  // when the display does not say

std::int64_t refreshIntervalOf(const SdlLibrary& sdl_, SDL_Window* window) {
  SDL_DisplayMode mode{};
  const int display = sdl_.SDL_GetWindowDisplayIndex(window);
  const bool known = display >= 0 && sdl_.SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0;
  return 1'000'000 / (known ? mode.refresh_rate : kAssumedRefreshHz);
}

// What the renderer SDL will pick needs of the window. SDL takes the first
// render driver (or the one SDL_RENDER_DRIVER names); an OpenGL one in a
// window made without SDL_WINDOW_OPENGL makes SDL destroy the window and make
// it again, which the desktop shows as a window mapped twice.
Uint32 windowFlagsForRenderer(const SdlLibrary& sdl_) {
  const char* named = sdl_.SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  for (int i = 0; i < sdl_.SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info{};
    if (sdl_.SDL_GetRenderDriverInfo(i, &info) != 0) continue;
    const std::string_view name = info.name;
    if (named != nullptr && *named != '\0' && name != named) continue;
    return name.starts_with("opengl") ? SDL_WINDOW_OPENGL : 0;
  }
  return 0;
}

// Whether the GL the renderer draws with is a rasteriser on the CPU (Mesa's
// llvmpipe or softpipe, as under Xvfb or in a virtual machine): there every
// filtered pass over the screen costs about as much as a whole frame, and a
// plain copy far less, so the finished rectangle is better drawn by the show
// and copied as it is. The renderer's context is current once it is made.
bool rasterisesInSoftware(const SdlLibrary& sdl_) {
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  const auto getString = reinterpret_cast<GetString>(sdl_.SDL_GL_GetProcAddress("glGetString"));
  const auto* renderer = getString != nullptr ? getString(kGlRenderer) : nullptr;
  if (renderer == nullptr) return false;
  const std::string_view name(reinterpret_cast<const char*>(renderer));
  return name.find("llvmpipe") != std::string_view::npos || name.find("softpipe") != std::string_view::npos;
}

void presentBlack(const SdlLibrary& sdl_, SDL_Renderer* renderer) {
  sdl_.SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  sdl_.SDL_RenderClear(renderer);
  sdl_.SDL_RenderPresent(renderer);
}

}  // namespace

// The window is made hidden and already full screen, with the renderer SDL
// picks; where that cannot be had (no libGL, no GPU, an X server without
// GLX), once more with SDL's software renderer, which needs none of them.
std::unique_ptr<SdlScreen> SdlScreen::open(const SdlLibrary& sdl_, const char* title) {
  SDL_DisplayMode desktop{};
  if (sdl_.SDL_GetDesktopDisplayMode(0, &desktop) != 0) return nullptr;
  const WindowSize windowed = windowedSize(desktop.w, desktop.h);
  WindowHandle window(nullptr, sdl_.SDL_DestroyWindow);
  RendererHandle renderer(nullptr, sdl_.SDL_DestroyRenderer);
  for (const Uint32 rendererFlags : {Uint32{0}, Uint32{SDL_RENDERER_SOFTWARE}}) {
    window.reset(
        sdl_.SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowed.width, windowed.height,
                              SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI |
                                  SDL_WINDOW_RESIZABLE | (rendererFlags == 0 ? windowFlagsForRenderer(sdl_) : 0)));
    if (window) renderer.reset(sdl_.SDL_CreateRenderer(window.get(), -1, rendererFlags));
    if (renderer) break;
  }
  if (!renderer) return nullptr;
  return std::unique_ptr<SdlScreen>(new SdlScreen(sdl_, std::move(window), std::move(renderer)));
}

// The window is mapped only when everything the picture needs is there and a
// black frame is drawn.
bool SdlScreen::show() {
  sdl_.SDL_ShowCursor(SDL_DISABLE);
  presentBlack(sdl_, renderer_.get());
  sdl_.SDL_ShowWindow(window_.get());
  presentBlack(sdl_, renderer_.get());
  refreshIntervalUs_ = refreshIntervalOf(sdl_, window_.get());
  int width = 0;
  int height = 0;
  return sdl_.SDL_GetRendererOutputSize(renderer_.get(), &width, &height) == 0 && fitTo(width, height);
}

SdlScreen::SdlScreen(const SdlLibrary& sdl, WindowHandle window, RendererHandle renderer)
    : sdl_(sdl),
      window_(std::move(window)),
      renderer_(std::move(renderer)),
      frame_(nullptr, sdl.SDL_DestroyTexture),
      enlarged_(nullptr, sdl.SDL_DestroyTexture) {
  SDL_RendererInfo info{};
  if (sdl_.SDL_GetRendererInfo(renderer_.get(), &info) == 0) {
    maxTextureSide_ = std::min(info.max_texture_width, info.max_texture_height);
    enlargesOnGpu_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0 &&
                     !(std::string_view(info.name).starts_with("opengl") && rasterisesInSoftware(sdl_));
  }
}

void SdlScreen::toggleFullscreen() {
  const bool full = (sdl_.SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  sdl_.SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  refreshIntervalUs_ = refreshIntervalOf(sdl_, window_.get());
}

// The textures are made again only when the output's size changes. A
// renderer that can hold neither the enlargement nor the finished rectangle
// (or a rectangle too long to be drawn here) gets the frame filtered straight
// to the rectangle.
bool SdlScreen::fitTo(int outputWidth, int outputHeight) {
  if (frame_ && outputWidth == outputWidth_ && outputHeight == outputHeight_) return true;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  geometry_ = fitPicture(outputWidth, outputHeight, maxTextureSide_);
  frame_.reset();
  enlarged_.reset();
  // The scale mode is the hint's as each texture is made. The textures have
  // no alpha, so that no copy of them is blended with what it covers.
  const auto make = [this](const char* scaleMode, SDL_TextureAccess access, int width, int height) {
    sdl_.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, scaleMode);
    return TextureHandle(sdl_.SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, access, width, height),
                         sdl_.SDL_DestroyTexture);
  };
  // The frame is drawn into the texture at the rectangle's size where the
  // renderer copies it as it is, else at its own.
  const ScreenGeometry unscaled{PixelRect{0, 0, kPictureWidth, kPictureHeight}, 1, 1};
  if (enlargesOnGpu_) {
    enlarged_ = make("linear", SDL_TEXTUREACCESS_TARGET, kPictureWidth * geometry_.upscaleX,
                     kPictureHeight * geometry_.upscaleY);
  } else if (scaling_.fit(geometry_)) {
    frame_ = make("nearest", SDL_TEXTUREACCESS_STATIC, geometry_.picture.width, geometry_.picture.height);
  }
  if (!frame_) {
    frame_ = make(enlarged_ ? "nearest" : "linear", SDL_TEXTUREACCESS_STATIC, kPictureWidth, kPictureHeight);
    scaling_.fit(unscaled);
  }
  band_.assign(static_cast<std::size_t>(scaling_.width()) * kBandRows, 0);
  return frame_ != nullptr;
}

// The frame goes through the DAC into a texture, a band of rows at a time.
// Where the renderer draws on a GPU, the texture is 320×200, and the
// renderer enlarges it by whole numbers (nearest: every pixel the same size)
// into a texture of its own, then filters that down to the 4:3 rectangle.
// Where its every pass is the CPU's work, the rectangle is drawn here as the
// renderer would have drawn it, and copied as it is. The borders are drawn
// black around it.
void SdlScreen::present(const Pc& pc) {
  int width = 0;
  int height = 0;
  if (sdl_.SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0 || width <= 0 || height <= 0) return;
  if (!fitTo(width, height)) return;

  const auto colors = dacToArgb(pc.dac);
  const auto frame = pc.memory.frameBuffer().first<kScreenPixels>();
  scaling_.startFrame();
  for (int row = 0; row < scaling_.height(); row += kBandRows) {
    scaling_.drawRows(frame, colors, row, band_);
    const SDL_Rect band{0, row, scaling_.width(), std::min(kBandRows, scaling_.height() - row)};
    sdl_.SDL_UpdateTexture(frame_.get(), &band, band_.data(),
                           static_cast<int>(static_cast<std::size_t>(band.w) * sizeof(std::uint32_t)));
  }

  SDL_Renderer* r = renderer_.get();
  SDL_Texture* shownTexture = frame_.get();
  if (enlarged_ && sdl_.SDL_SetRenderTarget(r, enlarged_.get()) == 0) {
    sdl_.SDL_RenderCopy(r, frame_.get(), nullptr, nullptr);
    sdl_.SDL_SetRenderTarget(r, nullptr);
    shownTexture = enlarged_.get();
  }
  const SDL_Rect shown{geometry_.picture.x, geometry_.picture.y, geometry_.picture.width, geometry_.picture.height};
  const SDL_Rect borders[] = {
      {0, 0, width, shown.y},
      {0, shown.y + shown.h, width, height - shown.y - shown.h},
      {0, shown.y, shown.x, shown.h},
      {shown.x + shown.w, shown.y, width - shown.x - shown.w, shown.h},
  };
  sdl_.SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
  sdl_.SDL_RenderFillRects(r, borders, 4);
  sdl_.SDL_RenderCopy(r, shownTexture, nullptr, &shown);
  sdl_.SDL_RenderPresent(r);
}

}  // namespace selfshow
