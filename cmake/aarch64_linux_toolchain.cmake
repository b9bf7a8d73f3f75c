# Debian's cross compiler for Linux on 64-bit ARM (g++-aarch64-linux-gnu).
# The compiler is the program's (entries/programs.cmake).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# SDL2 is loaded when the program starts, and its headers give only the types
# of what it calls, which are the same on every 64-bit Linux: this machine's
# own (libsdl2-dev) serve, searched after the target's system headers. Their
# configuration, written for this machine, names x86's intrinsics header,
# which the ARM compiler has none of.
set(SELFSHOW_SDL2_COMPILE_OPTIONS "SHELL:-idirafter /usr/include/SDL2"
    "SHELL:-idirafter /usr/include/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu" -DSDL_DISABLE_IMMINTRIN_H)
# Xlib's headers likewise (libx11-dev), the same on every 64-bit Linux: after
# the target's own, a header it lacks is this machine's (the show takes X11/'s only).
set(SELFSHOW_XLIB_COMPILE_OPTIONS "SHELL:-idirafter /usr/include")
