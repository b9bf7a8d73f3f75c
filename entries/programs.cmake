# The show programs, one a kind of picture (veldran's kinds table,
# veldran/kinds/picture_kinds.cpp, has the same kinds and file names, and
# is checked against these calls as it compiles): each declared once, with
# what it is built from and how (cmake/selfshow_program.cmake).

# The Linux program: the desktop, else the terminal, else the console. The
# program file is the leading part of every picture made from it, and the
# bare program must be refused like any file too small to carry a picture:
# it is built for size, optimised across files at link time (which the
# desktop and the terminal together need to fit), stripped (so every picture
# carries the program as shipped, not a megabyte of debug information), with
# text and read-only data in one segment, as linkers did before binutils
# 2.31: page-aligning each of them apart costs 8 KB of padding, an eighth of
# what the program may weigh. For the same padding it is linked without
# RELRO, whose end is page-aligned: up to a page on x86-64, 64 KiB on ARM,
# whose kernels may have such pages. And the data follow the code in the
# file at once, not at the next page: the linker starts them on a page of
# their own in memory, and so in the file, where its common page size is
# the page (up to 4 KB of padding); with a small one the last page of code
# is mapped twice instead, once as data. Nothing asks a type at run time:
# no run-time type information (the hosts' names and their relocations).
# The libraries' functions are called through the global offset table, bound
# at start, not through a table of stubs that binds them lazily (the PLT):
# 16 bytes less a function on x86-64, 900 bytes in all.
set(linux_program
  ENTRY ${PROJECT_SOURCE_DIR}/entries/linux_program.cpp
  PARTS selfshow_desktop
  COMPILE_OPTIONS -Os -ffunction-sections -fdata-sections -flto=auto -fno-rtti -fno-plt
  LINK_OPTIONS -s -flto=auto -Wl,--gc-sections -Wl,--as-needed -Wl,-z,noseparate-code -Wl,-z,norelro
               -Wl,-z,common-page-size=64)
selfshow_program(KIND linux PROGRAM selfshow ${linux_program})

# The DOS program, made by its folder's own rules, is stored whole by the
# show where it reads the picture: it stays below that area's size.
selfshow_program(KIND dos PROGRAM selfshow.exe OPTION SELFSHOW_DOS_HOST
  RECIPE platform/dos
  LIMIT SCRATCH_AREA_BYTES)

# The Windows program, with the DOS program as its stub: built for size,
# unused functions collected away, the C++ run-time linked in (no DLLs but
# Windows' own), stripped. Its data are not given sections of their own:
# MinGW's compiler then stores the zeros it would otherwise leave to .bss
# (1 KB, the palette's 768 bytes among them), and no data goes unused. The section alignment leaves room below the first
# section for the DOS program that goes in front of the headers. The
# emulated PC's file calls are Windows' own, which the PC reaches from below
# the host: they go in with the entry.
selfshow_program(KIND windows PROGRAM selfshow-windows.exe OPTION SELFSHOW_WINDOWS_HOST
  ENTRY ${PROJECT_SOURCE_DIR}/entries/windows_program.cpp ${PROJECT_SOURCE_DIR}/hosts/windows/windows_files.cpp
  PARTS selfshow_windows_host
  TOOLCHAIN hosts/windows/mingw_toolchain.cmake
  COMPILER x86_64-w64-mingw32-g++-win32 x86_64-w64-mingw32-g++
  COMPILE_OPTIONS -Os -ffunction-sections -fno-threadsafe-statics -fno-rtti
  LINK_OPTIONS -mwindows -static -s -Wl,--gc-sections -Wl,--section-alignment=0x4000
  STUB dos)

# The web page: small, and quick to its first frame, as the page travels
# whole and the show's start is what the receiver waits on. The code is
# compiled for speed (-O2: faster before the first frame, and smaller too
# once the link has shrunk it), the link for size (binaryen's size passes,
# the runtime minified). Bulk memory clears the PC's megabyte and copies the
# picture in one instruction each (in every browser since 2020; the page's
# unpacking needs later ones anyway). RunEnded unwinds the show to its
# entry: exceptions, JavaScript-based (with wasm exceptions, Asyncify's pass
# crashes binaryen 108). A picture adds its block (86 KB in base64) to the
# page, and is to stay below 256 KiB, a page that any mail or web server
# takes. emcc needs acorn from the folder where Debian installs node's
# modules. The link writes the runtime and the WebAssembly beside the page,
# and the finish deflates them into it.
selfshow_program(KIND html PROGRAM selfshow.html OPTION SELFSHOW_WEB_HOST
  ENTRY ${PROJECT_SOURCE_DIR}/entries/web_page.cpp
  PARTS selfshow_web_host
  TOOLCHAIN hosts/web/emscripten_toolchain.cmake
  COMPILER em++
  ENVIRONMENT NODE_PATH=/usr/share/nodejs
  COMPILE_OPTIONS -O2 -fexceptions -mbulk-memory
  LINK_OPTIONS -Oz -fexceptions -mbulk-memory
  FINISH node ${PROJECT_SOURCE_DIR}/hosts/web/pack_page.js
  SIZE_CHECK hosts/web/check_page_size.cmake
  LIMIT 262144)

# The Linux program for 64-bit ARM, built by Debian's cross compiler, run
# here by qemu-user. ARM's code is larger: to fit, its atomics are inline
# (an ARMv8.0 loop, where the library's would pick the v8.1 instruction at
# run time for speed the show does not need), it is not
# position-independent, which saves 2 KB of relocations, and its code and
# data lie within 1 MB of each other, so that an address is one instruction
# away, not two (the tiny code model: 900 bytes more).
selfshow_program(KIND linux-arm64 PROGRAM selfshow-arm64 ${linux_program}
  TOOLCHAIN cmake/aarch64_linux_toolchain.cmake
  COMPILER aarch64-linux-gnu-g++
  COMPILE_OPTIONS -mno-outline-atomics -mcmodel=tiny
  LINK_OPTIONS -no-pie -mcmodel=tiny
  TESTED_AS linux
  RUNS_WITH qemu-aarch64)
