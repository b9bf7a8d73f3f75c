/*
 * Loads Xlib's functions at run time into a struct of pointers, driven by one macro list that
 * gives both names and places.
 */
#include "hosts/x11/x11_library.h"

#include <cstddef>

#include "hosts/posix/library_functions.h"

namespace selfshow {

namespace {

constexpr char kNames[] = SELFSHOW_X11_FUNCTIONS(SELFSHOW_LIBRARY_NAME);
#define SELFSHOW_X11_OFFSET(name) std::uint16_t{offsetof(X11Library, name)},
// Same list and order as kNames, so each offset belongs to the name at its position.
constexpr std::uint16_t kOffsets[] = {SELFSHOW_X11_FUNCTIONS(SELFSHOW_X11_OFFSET)};
#undef SELFSHOW_X11_OFFSET

}  // namespace

std::unique_ptr<const X11Library> X11Library::load(TextLine& whyNot) {
  auto x = std::make_unique<X11Library>();
  // Global, as Xlib's error handlers are set through it by name (x_errors).
  const LoadedLibrary loaded = loadFunctions(kFileName, true, kNames, kOffsets, x.get());
  if (!loaded.installed) {
    whyNot = TextLine("libX11 is not installed (", kFileName, ")");
  } else if (loaded.lacking != nullptr) {
    whyNot = TextLine("the libX11 installed lacks ", loaded.lacking);
  } else {
    return x;
  }
  // On failure x frees the struct: no caller gets one partly filled.
  return nullptr;
}

}  // namespace selfshow
