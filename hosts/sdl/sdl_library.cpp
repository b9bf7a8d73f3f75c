#include "hosts/sdl/sdl_library.h"

#include <dlfcn.h>

namespace selfshow {

namespace {

// One function of the library; the first one missing is the cause.
void* find(void* library, const char* name, std::string& whyNot) {
  void* function = ::dlsym(library, name);
  if (function == nullptr && whyNot.empty()) {
    whyNot = std::string("the SDL2 installed lacks ") + name + " (a newer " + SdlLibrary::kPackage + " has it)";
  }
  return function;
}

}  // namespace

std::unique_ptr<const SdlLibrary> SdlLibrary::load(std::string& whyNot) {
  // Never closed: the libraries SDL loads in turn (X11, the GL driver) may
  // leave handlers behind that run until the process ends.
  void* library = ::dlopen(kFileName, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    whyNot = std::string("SDL2 is not installed (") + kFileName + "; the package " + kPackage + " brings it)";
    return nullptr;
  }
  whyNot.clear();
  auto sdl = std::make_unique<SdlLibrary>();
#define SELFSHOW_SDL_FIND(name) sdl->name = reinterpret_cast<decltype(sdl->name)>(find(library, #name, whyNot));
  SELFSHOW_SDL_FUNCTIONS(SELFSHOW_SDL_FIND)
#undef SELFSHOW_SDL_FIND
  if (!whyNot.empty()) return nullptr;
  return sdl;
}

}  // namespace selfshow
