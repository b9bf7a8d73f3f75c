// The floor for the whole-run measurements: the least an SDL2 program does to
// put a frame on the desktop. It opens a full-screen window as selfshow does,
// presents one black frame, logs the moment the way selfshow's presenter does
// (one line of CLOCK_MONOTONIC microseconds to the file named by
// SELFSHOW_PRESENT_LOG, then "exit CODE") and ends.
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

long long monotonicUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1000;
}

int fail(const char* what) {
  std::fprintf(stderr, "sdl_floor: %s: %s\n", what, SDL_GetError());
  return 1;
}

}  // namespace

int main(int, char**) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return fail("SDL_Init");
  SDL_Window* window = SDL_CreateWindow("sdl_floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 400,
                                        SDL_WINDOW_FULLSCREEN_DESKTOP);
  if (window == nullptr) return fail("SDL_CreateWindow");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) return fail("SDL_CreateRenderer");
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
  SDL_RenderClear(renderer);
  SDL_RenderPresent(renderer);
  const long long presentedUs = monotonicUs();

  if (const char* logPath = std::getenv("SELFSHOW_PRESENT_LOG")) {
    if (std::FILE* log = std::fopen(logPath, "a")) {
      std::fprintf(log, "%lld\nexit 0\n", presentedUs);
      std::fclose(log);
    }
  }
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
