#pragma once

#include <cstdint>
#include <span>

namespace selfshow {

// A table of a shared library's functions, loaded at run time rather than by
// the system's loader (so that the program starts where the library is not
// installed): a struct whose members are the function pointers, each named
// as the library names it, listed once in an X-macro. One loop fills any such
// table from the names and the members' offsets, which costs the program far
// less than a lookup written out for each function:
//
//   #define MY_FUNCTIONS(X) X(foo) X(bar)
//   struct MyLibrary { MY_FUNCTIONS(SELFSHOW_LIBRARY_POINTER) };
//   constexpr char kNames[] = MY_FUNCTIONS(SELFSHOW_LIBRARY_NAME);
//   #define MY_OFFSET(name) std::uint16_t{offsetof(MyLibrary, name)},
//   constexpr std::uint16_t kOffsets[] = {MY_FUNCTIONS(MY_OFFSET)};
//   loadFunctions("libmy.so.1", false, kNames, kOffsets, &table);
#define SELFSHOW_LIBRARY_POINTER(name) decltype(&::name) name = nullptr;
#define SELFSHOW_LIBRARY_NAME(name) #name "\0"

struct LoadedLibrary {
  bool installed = false;         // the library's file was found and loaded
  const char* lacking = nullptr;  // the first function it lacks, if any
};

// Loads `fileName` (never closed: what it sets up may live until the process
// ends) and fills the table at `table` with the functions named in `names`
// (each NUL-terminated, one after another), each at its offset in
// `offsets`. `global`: its symbols serve the libraries loaded after it.
LoadedLibrary loadFunctions(const char* fileName, bool global, const char* names,
                            std::span<const std::uint16_t> offsets, void* table);

}  // namespace selfshow
