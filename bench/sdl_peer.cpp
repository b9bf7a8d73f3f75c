// The peer for the whole-run measurements: a plain SDL2 program that shows a
// 320×200 picture the simplest way. It opens a full-screen window, and once a
// display refresh (60 Hz) streams a new 320×200 frame through a 256-colour
// table into a texture and presents it in one pass, filtered to the largest
// 4:3 rectangle, until SIGTERM. Each presented frame is logged as selfshow's
// presenter logs it (a line of CLOCK_MONOTONIC microseconds to the file named
// by SELFSHOW_PRESENT_LOG).
#include <SDL.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 200;

long long monotonicUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

int fail(const char* what) {
  std::fprintf(stderr, "sdl_peer: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
  SDL_Window* window = SDL_CreateWindow("sdl_peer", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 400,
                                        SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (window == nullptr) return fail("SDL_CreateWindow");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return fail("SDL_CreateRenderer");
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (texture == nullptr) return fail("SDL_CreateTexture");
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
  std::FILE* log = nullptr;
  if (const char* logPath = std::getenv("SELFSHOW_PRESENT_LOG")) log = std::fopen(logPath, "a");

  std::array<std::uint32_t, 256> colors{};
  for (unsigned frame = 0;; ++frame) {
    for (unsigned i = 0; i < colors.size(); ++i) colors[i] = 0xFF000000u | ((i + frame) % 256) * 0x010101u;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) == 0) {
      for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < kWidth; ++x) row[x] = colors[static_cast<unsigned>(x + y) % 256];
      }
      SDL_UnlockTexture(texture);
    }
    int w = 0;
    int h = 0;
    SDL_GetRendererOutputSize(renderer, &w, &h);
    const int shownW = w * 3 > h * 4 ? h * 4 / 3 : w;
    const int shownH = w * 3 > h * 4 ? h : w * 3 / 4;
    const SDL_Rect target{(w - shownW) / 2, (h - shownH) / 2, shownW, shownH};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &target);
    SDL_RenderPresent(renderer);
    if (log != nullptr) {
      std::fprintf(log, "%lld\n", monotonicUs());
      std::fflush(log);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
      if (event.type == SDL_QUIT) {
        SDL_Quit();
        return 0;
      }
    }
    SDL_Delay(16);
  }
}
