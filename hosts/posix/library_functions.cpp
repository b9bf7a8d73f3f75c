/*
 * Loads a library and fills the caller's table, walking the packed names and the offsets in step:
 * both must keep the same order.
 */
#include "hosts/posix/library_functions.h"

#include <dlfcn.h>

#include <cstring>

namespace selfshow {

LoadedLibrary loadFunctions(const char* fileName, bool global, const char* names,
                            std::span<const std::uint16_t> offsets, void* table) {
  LoadedLibrary loaded;
  void* library = ::dlopen(fileName, RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
  loaded.installed = library != nullptr;
  if (!loaded.installed) return loaded;
  for (const std::uint16_t offset : offsets) {
    void* function = ::dlsym(library, names);
    // A missing function is stored as null and the loop goes on.
    if (function == nullptr && loaded.lacking == nullptr) loaded.lacking = names;
    // POSIX holds a function's address in a void*, as dlsym gives it.
    std::memcpy(static_cast<char*>(table) + offset, &function, sizeof function);
    // Past "foo" and its NUL: 3 + 1 bytes.
    names += std::strlen(names) + 1;
  }
  return loaded;
}

}  // namespace selfshow
