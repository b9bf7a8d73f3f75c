# Fails the build when a picture made from the page template FILE would not
# stay below LIMIT bytes: the template carries no own file, a picture the
# mark of KIND's program and its NUL and the block, in base64. CONSTANTS is
# the build's selfshow_constants.cmake.
#   cmake -DFILE=selfshow.html -DKIND=html -DLIMIT=n -DCONSTANTS=selfshow_constants.cmake -P check_page_size.cmake
include(${CONSTANTS})
string(LENGTH "${SELFSHOW_PROGRAM_MARK_START}${KIND}" mark)
file(SIZE ${FILE} size)
math(EXPR picture "${size} + (${mark} + 1 + ${SELFSHOW_BLOCK_SIZE} + 2) / 3 * 4")
if(NOT picture LESS LIMIT)
  message(FATAL_ERROR "a picture made from ${FILE} would be ${picture} bytes; it must stay below ${LIMIT}")
endif()
get_filename_component(name ${FILE} NAME)
message(STATUS "${name}: ${size} bytes, a picture ${picture} (limit ${LIMIT})")
