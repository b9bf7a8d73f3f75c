#pragma once

#include <SDL.h>  // for the types only: the functions are loaded at run time

#include <memory>

#include "hosts/posix/library_functions.h"
#include "hosts/posix/text_line.h"

namespace selfshow {

// The SDL2 functions the desktop calls, each under its own name.
// clang-format off
#define SELFSHOW_SDL_FUNCTIONS(X)                                                                         \
  X(SDL_GetError) X(SDL_SetHint) X(SDL_SetHintWithPriority) X(SDL_GetHint)                                \
  X(SDL_InitSubSystem) X(SDL_QuitSubSystem) X(SDL_WasInit) X(SDL_Quit) X(SDL_GetCurrentVideoDriver)       \
  X(SDL_PollEvent) X(SDL_WaitEvent) X(SDL_WaitEventTimeout) X(SDL_PushEvent)                              \
  X(SDL_GetDesktopDisplayMode) X(SDL_GetCurrentDisplayMode) X(SDL_GetWindowDisplayIndex)                  \
  X(SDL_CreateWindow) X(SDL_DestroyWindow) X(SDL_ShowWindow) X(SDL_GetWindowFlags)                        \
  X(SDL_SetWindowFullscreen) X(SDL_ShowCursor)                                                            \
  X(SDL_GetNumRenderDrivers) X(SDL_GetRenderDriverInfo) X(SDL_CreateRenderer) X(SDL_DestroyRenderer)      \
  X(SDL_GetRendererInfo) X(SDL_GetRendererOutputSize) X(SDL_SetRenderDrawColor) X(SDL_RenderClear)        \
  X(SDL_RenderFillRects) X(SDL_RenderCopy) X(SDL_RenderPresent) X(SDL_SetRenderTarget)                    \
  X(SDL_CreateTexture) X(SDL_DestroyTexture) X(SDL_UpdateTexture) X(SDL_GL_GetProcAddress)                \
  X(SDL_OpenAudioDevice) X(SDL_CloseAudioDevice) X(SDL_PauseAudioDevice) X(SDL_LockAudioDevice)           \
  X(SDL_UnlockAudioDevice)
// clang-format on

// SDL2, loaded when the program starts rather than by the system's loader,
// so that a picture starts where SDL2 is not installed (and says so, or
// shows itself another way). The table's types are SDL's own declarations.
struct SdlLibrary {
  // The shared library as every distribution installs it.
  static constexpr const char* kFileName = "libSDL2-2.0.so.0";
  // The Debian package that brings it, named when it is missing.
  static constexpr const char* kPackage = "libsdl2-2.0-0";

  // The functions of the SDL2 installed here, or nothing with why not in `whyNot`.
  [[nodiscard]] static std::unique_ptr<const SdlLibrary> load(TextLine& whyNot);

  SELFSHOW_SDL_FUNCTIONS(SELFSHOW_LIBRARY_POINTER)
};

}  // namespace selfshow
