# Fails the build when a picture made from the page template TEMPLATE would
# not stay below LIMIT bytes: the template carries no own file, a picture the
# program's mark and its NUL and the block, in base64. CONSTANTS is the
# build's selfshow_constants.cmake.
include(${CONSTANTS})
string(LENGTH "${SELFSHOW_PROGRAM_MARK_START}html" mark)
file(SIZE ${TEMPLATE} size)
math(EXPR picture "${size} + (${mark} + 1 + ${SELFSHOW_BLOCK_SIZE} + 2) / 3 * 4")
if(NOT picture LESS LIMIT)
  message(FATAL_ERROR "a picture made from ${TEMPLATE} would be ${picture} bytes; it must stay below ${LIMIT}")
endif()
message(STATUS "selfshow.html: ${size} bytes, a picture ${picture} (limit ${LIMIT})")
