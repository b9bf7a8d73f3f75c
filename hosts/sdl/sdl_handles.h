#pragma once

#include <SDL_render.h>
#include <SDL_video.h>

#include <memory>

namespace selfshow {

// SDL objects owned like any other: destroyed with their owner, by the
// library's own function for each (SdlLibrary's, loaded at run time).
using WindowHandle = std::unique_ptr<SDL_Window, decltype(&::SDL_DestroyWindow)>;
using RendererHandle = std::unique_ptr<SDL_Renderer, decltype(&::SDL_DestroyRenderer)>;
using TextureHandle = std::unique_ptr<SDL_Texture, decltype(&::SDL_DestroyTexture)>;

}  // namespace selfshow
