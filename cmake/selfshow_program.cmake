# selfshow_program(): one show program, the leading part of every picture of
# one kind, declared once (entries/programs.cmake) and built, marked, held to
# its size and published here.
#
#   selfshow_program(KIND <kind> PROGRAM <file name> [OPTION <option>]
#                    [ENTRY <sources>...] [PARTS <libraries>...]
#                    [COMPILE_OPTIONS <options>...] [LINK_OPTIONS <options>...]
#                    [TOOLCHAIN <toolchain file>] [COMPILER <names>...]
#                    [ENVIRONMENT <NAME=value>...]
#                    [STUB <kind>] [RECIPE <folder>] [FINISH <command>...]
#                    [LIMIT <bytes or constant>] [SIZE_CHECK <script>]
#                    [TESTED_AS <kind>] [RUNS_WITH <binfmt entry>])
#
# KIND is the kind's name, as veldran's kinds table has it: the program's mark
# ends with it (SELFSHOW_PROGRAM_KIND in platform/program_mark.cpp). PROGRAM
# is the file's name, beside veldran and where it is installed. OPTION is the
# build's option (CMakeLists.txt) without which it is not built.
#
# The program is made in a build of its own (ExternalProject), configured with
# the program's compiler, options and TOOLCHAIN, which builds ENTRY (its entry
# and its own sources) and the mark, linked with PARTS: every library in that
# build is the program's own copy, compiled with its options, so that nothing
# of them reaches the libraries that tests and tools link here. COMPILER names
# the C++ compiler to find on the PATH (this build's own if not given);
# without it the program is not built. ENVIRONMENT is set for that build's
# compiler.
#
# FINISH is a command run on the program after its link, given the linked
# file (the page packs its runtime into itself); a file it names is one the
# link depends on, so that a change to the finish's script makes the program
# again.
#
# RECIPE instead names a folder of this build whose own rules make the
# program: it is added with `program_kind`, `program_file` (where to write it)
# and `program_target` (the target to name it) set, and defines
# `program_target` where it can build the program.
#
# STUB <kind> puts the program of that kind, declared before this one, in
# front of this one, as the DOS program of a Windows one (join_dos_stub);
# without that kind's program this one is not built either.
#
# The program is held to LIMIT bytes (fewer, not as many): a number or a
# constant's name (SCRATCH_AREA_BYTES), the picture block's size if not given,
# so that the bare program is refused like any file too small to carry a
# picture. SIZE_CHECK is the script that checks it (check_program_size.cmake's
# arguments), when not the bare program's size.
#
# TESTED_AS names the kind whose tests its pictures pass too (its own kind if
# not given). RUNS_WITH names the kernel's binfmt_misc entry by which this
# machine runs a program for another (an emulator, qemu-user): without it
# enabled the tests do not run the program.
#
# Published, for the folders added after (veldran links each program beside
# itself and installs it, the tests run it):
#   SELFSHOW_PROGRAMS                     the kinds whose program this build makes
#   SELFSHOW_PROGRAM_FILE_<kind>          where the program lands
#   SELFSHOW_PROGRAM_NAME_<kind>          PROGRAM
#   SELFSHOW_PROGRAM_TARGET_<kind>        the target that makes it
#   SELFSHOW_PROGRAM_SIZE_CHECKED_<kind>  whether it is held to its limit
#   SELFSHOW_PROGRAM_EMULATED_<kind>      whether it runs here by RUNS_WITH: with another machine's speed
#   SELFSHOW_PROGRAMS_TESTED_AS_<kind>    the kinds whose program this machine runs (as a program
#                                         for it, or by RUNS_WITH) and <kind>'s tests are run on
#
# In the program's own build (SELFSHOW_PROGRAM is its kind) the same call
# makes the executable, and every other call does nothing.
#
# Every call, in every build, also adds its kind and PROGRAM to
# SELFSHOW_DECLARED_PROGRAMS ("kind=file" each), whether the program is made
# or not, for selfshow_declared_programs() below.
function(selfshow_program)
  cmake_parse_arguments(PARSE_ARGV 0 arg "" "KIND;PROGRAM;OPTION;TOOLCHAIN;STUB;RECIPE;LIMIT;SIZE_CHECK;TESTED_AS;RUNS_WITH"
                        "ENTRY;PARTS;COMPILE_OPTIONS;LINK_OPTIONS;COMPILER;ENVIRONMENT;FINISH")
  if(NOT arg_KIND OR NOT arg_PROGRAM OR arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "selfshow_program(KIND <kind> PROGRAM <file> ...): ${ARGV}")
  endif()
  set(kind ${arg_KIND})
  set(target selfshow_${kind})
  # Every call, whether this build makes its program or not: the kinds that
  # veldran's table is held to (selfshow_declared_programs).
  set(SELFSHOW_DECLARED_PROGRAMS ${SELFSHOW_DECLARED_PROGRAMS} "${kind}=${arg_PROGRAM}" PARENT_SCOPE)

  if(SELFSHOW_PROGRAM)
    if(SELFSHOW_PROGRAM STREQUAL kind)
      selfshow_program_executable(${target} ${kind} ${arg_PROGRAM} "${arg_ENTRY}" "${arg_PARTS}" "${arg_FINISH}")
    endif()
    return()
  endif()

  if(arg_OPTION AND NOT ${arg_OPTION})
    return()
  endif()

  # Made first where nothing else looks (`alone`), then put where it lands,
  # behind its stub, and checked.
  set(file ${PROJECT_BINARY_DIR}/programs/${arg_PROGRAM})
  set(alone ${PROJECT_BINARY_DIR}/programs/${kind}.build/programs/${arg_PROGRAM})
  set(made ${target}_build)
  if(arg_RECIPE)
    # Make's rules, unlike Ninja's, write into folders that are there.
    get_filename_component(alone_folder ${alone} DIRECTORY)
    file(MAKE_DIRECTORY ${alone_folder})
    set(program_kind ${kind})
    set(program_file ${alone})
    set(program_target ${made})
    add_subdirectory(${PROJECT_SOURCE_DIR}/${arg_RECIPE} ${PROJECT_BINARY_DIR}/${arg_RECIPE})
    if(NOT TARGET ${made})
      return()
    endif()
  else()
    # A program for this machine is built where its parts are; a cross
    # build's parts are known to its own build only.
    if(NOT arg_TOOLCHAIN)
      foreach(part IN LISTS arg_PARTS)
        if(NOT TARGET ${part})
          message(STATUS "${part} is not built: the ${kind} program is not built either")
          return()
        endif()
      endforeach()
    endif()
    selfshow_program_nested_build(${made} ${kind} ${alone} "${arg_TOOLCHAIN}" "${arg_COMPILER}" "${arg_ENVIRONMENT}"
                                  "${arg_COMPILE_OPTIONS}" "${arg_LINK_OPTIONS}" built)
    if(NOT built)
      return()
    endif()
  endif()

  set(depends ${made} ${alone} selfshow_constant_files ${SELFSHOW_CONSTANTS_CMAKE})
  if(arg_STUB)
    if(NOT arg_STUB IN_LIST SELFSHOW_PROGRAMS)
      message(STATUS "The ${arg_STUB} program is not built: ${arg_PROGRAM}, which carries it, is not built either")
      return()
    endif()
    set(commands COMMAND join_dos_stub ${SELFSHOW_PROGRAM_FILE_${arg_STUB}} ${alone} ${file})
    list(APPEND depends join_dos_stub ${SELFSHOW_PROGRAM_TARGET_${arg_STUB}} ${SELFSHOW_PROGRAM_FILE_${arg_STUB}})
  else()
    set(commands COMMAND ${CMAKE_COMMAND} -E copy ${alone} ${file})
  endif()
  # Sanitizer builds of this machine's programs are far bigger, and held to
  # nothing.
  set(size_checked OFF)
  if(NOT SELFSHOW_SANITIZE OR arg_TOOLCHAIN OR arg_RECIPE)
    set(size_checked ON)
    if(NOT arg_LIMIT)
      set(arg_LIMIT BLOCK_SIZE)
    endif()
    if(NOT arg_SIZE_CHECK)
      set(arg_SIZE_CHECK cmake/check_program_size.cmake)
    endif()
    list(APPEND commands COMMAND ${CMAKE_COMMAND} -DFILE=${file} -DKIND=${kind} -DLIMIT=${arg_LIMIT}
                                 -DCONSTANTS=${SELFSHOW_CONSTANTS_CMAKE} -P ${PROJECT_SOURCE_DIR}/${arg_SIZE_CHECK})
    list(APPEND depends ${PROJECT_SOURCE_DIR}/${arg_SIZE_CHECK})
  endif()
  add_custom_command(OUTPUT ${file} ${commands} DEPENDS ${depends} VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${file})

  set(runs_here ON)
  if(arg_RUNS_WITH)
    set(entry /proc/sys/fs/binfmt_misc/${arg_RUNS_WITH})
    set(runs_here OFF)
    if(EXISTS ${entry})
      file(STRINGS ${entry} state LIMIT_COUNT 1)
      if(state STREQUAL "enabled")
        set(runs_here ON)
      endif()
    endif()
    if(NOT runs_here)
      message(STATUS "${entry} is not enabled (update-binfmts --enable ${arg_RUNS_WITH}): "
                     "${arg_PROGRAM} is built, but the tests do not run it")
    endif()
  endif()
  if(NOT arg_TESTED_AS)
    set(arg_TESTED_AS ${kind})
  endif()

  set(SELFSHOW_PROGRAMS ${SELFSHOW_PROGRAMS} ${kind} PARENT_SCOPE)
  set(SELFSHOW_PROGRAM_FILE_${kind} ${file} PARENT_SCOPE)
  set(SELFSHOW_PROGRAM_NAME_${kind} ${arg_PROGRAM} PARENT_SCOPE)
  set(SELFSHOW_PROGRAM_TARGET_${kind} ${target} PARENT_SCOPE)
  set(SELFSHOW_PROGRAM_SIZE_CHECKED_${kind} ${size_checked} PARENT_SCOPE)
  set(emulated OFF)
  if(arg_RUNS_WITH)
    set(emulated ON)
  endif()
  set(SELFSHOW_PROGRAM_EMULATED_${kind} ${emulated} PARENT_SCOPE)
  if(runs_here)
    set(SELFSHOW_PROGRAMS_TESTED_AS_${arg_TESTED_AS} ${SELFSHOW_PROGRAMS_TESTED_AS_${arg_TESTED_AS}} ${kind}
        PARENT_SCOPE)
  endif()
endfunction()

# The program's own build: configured once for the kind (SELFSHOW_PROGRAM),
# built each time this build is, building that program only. Sets `built` in
# the caller to whether the program's compiler is there.
function(selfshow_program_nested_build name kind program toolchain compiler environment compile_options link_options
         built)
  set(${built} OFF PARENT_SCOPE)
  set(compiler_path ${CMAKE_CXX_COMPILER})
  if(compiler)
    string(MAKE_C_IDENTIFIER "SELFSHOW_${kind}_COMPILER" compiler_variable)
    find_program(${compiler_variable} NAMES ${compiler})
    if(NOT ${compiler_variable})
      list(GET compiler 0 first)
      message(STATUS "${first} not found: the ${kind} program is not built")
      return()
    endif()
    set(compiler_path ${${compiler_variable}})
  endif()
  set(${built} ON PARENT_SCOPE)

  # A sanitizer build's own program is built as its tests are, for the tests
  # that run it; any other is built as shipped, optimised as its options say.
  set(build_type MinSizeRel)
  set(sanitize OFF)
  if(SELFSHOW_SANITIZE AND NOT toolchain)
    set(build_type ${CMAKE_BUILD_TYPE})
    set(sanitize ON)
    set(compile_options)
    set(link_options)
  endif()
  list(JOIN compile_options " " cxx_flags)
  list(JOIN link_options " " link_flags)
  set(arguments -DSELFSHOW_PROGRAM=${kind} -DCMAKE_BUILD_TYPE=${build_type} -DSELFSHOW_WERROR=${SELFSHOW_WERROR}
                -DSELFSHOW_SANITIZE=${sanitize} -DSELFSHOW_SDL_HOST=${SELFSHOW_SDL_HOST}
                -DSELFSHOW_CONSTANTS_DIR=${SELFSHOW_CONSTANTS_DIR}
                -DCMAKE_CXX_COMPILER=${compiler_path} "-DCMAKE_CXX_FLAGS=${cxx_flags}" -DCMAKE_CXX_FLAGS_MINSIZEREL=-DNDEBUG
                "-DCMAKE_EXE_LINKER_FLAGS=${link_flags}")
  if(toolchain)
    list(APPEND arguments -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/${toolchain})
  endif()
  if(CMAKE_CXX_COMPILER_LAUNCHER)
    list(APPEND arguments -DCMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER})
  endif()
  set(env)
  if(environment)
    set(env ${CMAKE_COMMAND} -E env ${environment})
  endif()
  set(binary ${PROJECT_BINARY_DIR}/programs/${kind}.build)
  include(ExternalProject)
  ExternalProject_Add(${name}
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${binary}
    CONFIGURE_COMMAND ${env} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G ${CMAKE_GENERATOR} ${arguments}
    BUILD_COMMAND ${env} ${CMAKE_COMMAND} --build <BINARY_DIR> --target selfshow_${kind}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${program}
    DEPENDS selfshow_constant_files
    USES_TERMINAL_BUILD ON)
endfunction()

# In the program's own build: the executable, its mark, its parts, its
# finish. A page carries its mark in its text (its host, hosts/web, writes it
# there).
function(selfshow_program_executable target kind program entry parts finish)
  add_executable(${target} ${entry})
  get_filename_component(name ${program} NAME_WE)
  get_filename_component(extension ${program} EXT)
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${name} SUFFIX "${extension}"
                                             RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/programs)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${parts} selfshow_warnings)
  if(finish)
    add_custom_command(TARGET ${target} POST_BUILD COMMAND ${finish} $<TARGET_FILE:${target}> VERBATIM)
    foreach(word IN LISTS finish)
      if(IS_ABSOLUTE "${word}" AND EXISTS "${word}")
        set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${word})
      endif()
    endforeach()
  endif()
  if(NOT EMSCRIPTEN)
    # The mark is data: nothing to gain from link-time code, which GCC 12
    # cannot stream it into (an internal compiler error). The link keeps it
    # by name from the garbage collection.
    set(mark ${PROJECT_SOURCE_DIR}/platform/program_mark.cpp)
    target_sources(${target} PRIVATE ${mark})
    set_source_files_properties(${mark} PROPERTIES COMPILE_DEFINITIONS SELFSHOW_PROGRAM_KIND="${kind}"
                                                   COMPILE_OPTIONS -fno-lto)
    target_link_options(${target} PRIVATE -Wl,--undefined=selfshowProgramMark)
  endif()
endfunction()

# The programs declared (SELFSHOW_DECLARED_PROGRAMS), written when the build
# is configured as a C++ header, entries/declared_programs.h, which the target
# `selfshow_declared_programs` gives: veldran's kinds table is checked against
# it as it compiles, so a kind named or filed differently there and here
# fails the build, not the tests. The header is written only when it changes.
function(selfshow_declared_programs)
  set(rows)
  foreach(program IN LISTS SELFSHOW_DECLARED_PROGRAMS)
    string(REPLACE "=" ";" pair ${program})
    list(GET pair 0 kind)
    list(GET pair 1 file)
    string(APPEND rows "    DeclaredProgram{.kind = \"${kind}\", .file = \"${file}\"},\n")
  endforeach()
  set(folder ${PROJECT_BINARY_DIR}/generated)
  file(CONFIGURE OUTPUT ${folder}/entries/declared_programs.h CONTENT [[
// Written by the build from entries/programs.cmake (selfshow_declared_programs
// in cmake/selfshow_program.cmake): the show programs it declares, each
// kind's name and its program's file name, whether this build makes the
// program or not.
#pragma once

#include <array>
#include <string_view>

namespace selfshow {

struct DeclaredProgram {
  std::string_view kind;
  std::string_view file;
  friend constexpr bool operator==(const DeclaredProgram&, const DeclaredProgram&) = default;
};

inline constexpr std::array kDeclaredPrograms{
@rows@};

}  // namespace selfshow
]] @ONLY)
  add_library(selfshow_declared_programs INTERFACE)
  target_include_directories(selfshow_declared_programs INTERFACE ${folder})
endfunction()
