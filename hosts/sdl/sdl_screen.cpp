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

constexpr int kPictureWidth = static_cast<int>(kScreenWidth);
constexpr int kPictureHeight = static_cast<int>(kScreenHeight);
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
// pass over the screen costs about as much as a whole frame, and a second one
// for the enlargement costs more than making it on the way in. The renderer's
// context is current once it is made.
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

// The window is made once, hidden and already full screen, and mapped only
// when everything the picture needs is there and a black frame is drawn.
std::unique_ptr<SdlScreen> SdlScreen::open(const SdlLibrary& sdl_, const char* title) {
  SDL_DisplayMode desktop{};
  if (sdl_.SDL_GetDesktopDisplayMode(0, &desktop) != 0) return nullptr;
  const WindowSize windowed = windowedSize(desktop.w, desktop.h);
  WindowHandle window(
      sdl_.SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, windowed.width, windowed.height,
                            SDL_WINDOW_HIDDEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_ALLOW_HIGHDPI |
                                SDL_WINDOW_RESIZABLE | windowFlagsForRenderer(sdl_)),
      sdl_.SDL_DestroyWindow);
  if (!window) return nullptr;
  RendererHandle renderer(sdl_.SDL_CreateRenderer(window.get(), -1, 0), sdl_.SDL_DestroyRenderer);
  if (!renderer) return nullptr;
  sdl_.SDL_ShowCursor(SDL_DISABLE);
  presentBlack(sdl_, renderer.get());
  sdl_.SDL_ShowWindow(window.get());
  presentBlack(sdl_, renderer.get());
  std::unique_ptr<SdlScreen> screen(new SdlScreen(sdl_, std::move(window), std::move(renderer)));
  int width = 0;
  int height = 0;
  if (sdl_.SDL_GetRendererOutputSize(screen->renderer_.get(), &width, &height) != 0 || !screen->fitTo(width, height)) {
    return nullptr;
  }
  return screen;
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
  refreshIntervalUs_ = refreshIntervalOf(sdl_, window_.get());
}

void SdlScreen::toggleFullscreen() {
  const bool full = (sdl_.SDL_GetWindowFlags(window_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  sdl_.SDL_SetWindowFullscreen(window_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  refreshIntervalUs_ = refreshIntervalOf(sdl_, window_.get());
}

// The textures are made again only when the output's size changes. A
// renderer that cannot hold the enlargement gets the frame filtered straight
// to the rectangle, unenlarged.
bool SdlScreen::fitTo(int outputWidth, int outputHeight) {
  if (frame_ && outputWidth == outputWidth_ && outputHeight == outputHeight_) return true;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  geometry_ = fitPicture(outputWidth, outputHeight, maxTextureSide_);
  frame_.reset();
  enlarged_.reset();
  const int enlargedWidth = kPictureWidth * geometry_.upscaleX;
  const int enlargedHeight = kPictureHeight * geometry_.upscaleY;
  // The scale mode is the hint's as each texture is made. The textures have
  // no alpha, so that no copy of them is blended with what it covers.
  sdl_.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  if (enlargesOnGpu_) {
    enlarged_.reset(sdl_.SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_TARGET,
                                           enlargedWidth, enlargedHeight));
    sdl_.SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, enlarged_ ? "nearest" : "linear");
  } else {
    frame_.reset(sdl_.SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC,
                                        enlargedWidth, enlargedHeight));
    if (frame_) {
      scale_ = WholeScale{static_cast<std::size_t>(geometry_.upscaleX), static_cast<std::size_t>(geometry_.upscaleY)};
      band_.assign(kScreenWidth * scale_.x * kBandRows * scale_.y, 0);
      return true;
    }
  }
  scale_ = WholeScale{};
  band_.assign(kScreenWidth * kBandRows, 0);
  frame_.reset(sdl_.SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STATIC, kPictureWidth,
                                      kPictureHeight));
  return frame_ != nullptr;
}

// The frame goes through the DAC into a texture, enlarged by whole numbers
// (nearest: every pixel the same size): by the renderer, from a 320×200
// texture into one of its own, or here on the way in where the renderer's
// every pass is the CPU's work anyway. The renderer filters the enlargement
// down to the 4:3 rectangle, the borders drawn black around it.
void SdlScreen::present(const Pc& pc) {
  int width = 0;
  int height = 0;
  if (sdl_.SDL_GetRendererOutputSize(renderer_.get(), &width, &height) != 0 || width <= 0 || height <= 0) return;
  if (!fitTo(width, height)) return;

  const auto colors = dacToArgb(pc.dac);
  const auto frame = pc.memory.frameBuffer().first<kScreenPixels>();
  const std::size_t bandWidth = kScreenWidth * scale_.x;
  for (std::size_t row = 0; row < kScreenHeight; row += kBandRows) {
    convertFrame(frame.subspan(row * kScreenWidth, kBandRows * kScreenWidth), colors, band_, bandWidth, scale_);
    const SDL_Rect band{0, static_cast<int>(row * scale_.y), static_cast<int>(bandWidth),
                        static_cast<int>(kBandRows * scale_.y)};
    sdl_.SDL_UpdateTexture(frame_.get(), &band, band_.data(), static_cast<int>(bandWidth * sizeof(std::uint32_t)));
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
