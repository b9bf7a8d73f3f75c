# Fails the build when the show program FILE is not smaller than one picture
# block, so that the bare program is refused like any file too small to carry
# a picture. CONSTANTS is the build's selfshow_constants.cmake.
#   cmake -DFILE=program -DCONSTANTS=selfshow_constants.cmake -P check_program_size.cmake
include(${CONSTANTS})
file(SIZE ${FILE} size)
if(NOT size LESS SELFSHOW_BLOCK_SIZE)
  message(FATAL_ERROR "${FILE} is ${size} bytes; it must stay below ${SELFSHOW_BLOCK_SIZE}")
endif()
get_filename_component(name ${FILE} NAME)
message(STATUS "${name}: ${size} bytes (limit ${SELFSHOW_BLOCK_SIZE})")
