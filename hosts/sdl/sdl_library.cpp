#include "hosts/sdl/sdl_library.h"

#include <cstddef>

namespace selfshow {

namespace {

constexpr char kNames[] = SELFSHOW_SDL_FUNCTIONS(SELFSHOW_LIBRARY_NAME);
#define SELFSHOW_SDL_OFFSET(name) std::uint16_t{offsetof(SdlLibrary, name)},
constexpr std::uint16_t kOffsets[] = {SELFSHOW_SDL_FUNCTIONS(SELFSHOW_SDL_OFFSET)};
#undef SELFSHOW_SDL_OFFSET

}  // namespace

std::unique_ptr<const SdlLibrary> SdlLibrary::load(TextLine& whyNot) {
  auto sdl = std::make_unique<SdlLibrary>();
  // Local: the libraries SDL loads in turn (X11, the GL driver) find their
  // own, and it is never closed, as they may leave handlers behind that run
  // until the process ends.
  const LoadedLibrary loaded = loadFunctions(kFileName, false, kNames, kOffsets, sdl.get());
  if (!loaded.installed) {
    whyNot = TextLine("SDL2 is not installed (", kFileName, "; the package ", kPackage, " brings it)");
  } else if (loaded.lacking != nullptr) {
    whyNot = TextLine("the SDL2 installed lacks ", loaded.lacking, " (a newer ", kPackage, " has it)");
  } else {
    whyNot = TextLine();
    return sdl;
  }
  return nullptr;
}

}  // namespace selfshow
