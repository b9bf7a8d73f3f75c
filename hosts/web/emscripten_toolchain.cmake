# emscripten's own toolchain, as emcmake gives it: from $EMSCRIPTEN, else
# where Debian's emscripten installs it.
set(emscripten_root $ENV{EMSCRIPTEN})
if(NOT emscripten_root)
  set(emscripten_root /usr/share/emscripten)
endif()
include(${emscripten_root}/cmake/Modules/Platform/Emscripten.cmake)
