#pragma once

#include <SDL_render.h>
#include <SDL_video.h>

#include <memory>

namespace selfshow {

// SDL objects owned like any other: destroyed with their owner.
template <auto Destroy>
struct SdlDestroyer {
  template <typename T>
  void operator()(T* object) const {
    Destroy(object);
  }
};

using WindowHandle = std::unique_ptr<SDL_Window, SdlDestroyer<SDL_DestroyWindow>>;
using RendererHandle = std::unique_ptr<SDL_Renderer, SdlDestroyer<SDL_DestroyRenderer>>;
using TextureHandle = std::unique_ptr<SDL_Texture, SdlDestroyer<SDL_DestroyTexture>>;

}  // namespace selfshow
