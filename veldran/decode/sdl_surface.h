/*
 * Ties an SDL surface to a unique_ptr that hands it to SDL_FreeSurface when destroyed.
 */
#pragma once

#include <SDL.h>

#include <memory>

namespace selfshow::veldran {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace selfshow::veldran
