# Fails the build when the show program FILE is not smaller than LIMIT bytes:
# a number, or the name of one of CONSTANTS (the build's
# selfshow_constants.cmake) without its SELFSHOW_, as BLOCK_SIZE: a program
# smaller than one picture block is refused bare like any file too small to
# carry a picture. KIND is the program's kind, for the message.
#   cmake -DFILE=program -DKIND=linux -DLIMIT=BLOCK_SIZE -DCONSTANTS=selfshow_constants.cmake -P check_program_size.cmake
include(${CONSTANTS})
if(DEFINED SELFSHOW_${LIMIT})
  set(limit ${SELFSHOW_${LIMIT}})
  set(named " (${LIMIT})")
else()
  set(limit ${LIMIT})
  set(named "")
endif()
file(SIZE ${FILE} size)
get_filename_component(name ${FILE} NAME)
if(NOT size LESS limit)
  message(FATAL_ERROR "${name}, the ${KIND} program, is ${size} bytes; it must stay below ${limit}${named}")
endif()
message(STATUS "${name}: ${size} bytes (limit ${limit}${named})")
