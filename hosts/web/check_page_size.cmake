# Fails the build when a picture made from the page template FILE would not
# stay below LIMIT bytes: the template carries no own file and no still, a
# picture the mark of KIND's program and its NUL and the block, and the still
# at its largest (a PNG whose pixels deflate not at all), each in base64.
# CONSTANTS is the build's selfshow_constants.cmake.
#   cmake -DFILE=selfshow.html -DKIND=html -DLIMIT=n -DCONSTANTS=selfshow_constants.cmake -P check_page_size.cmake
include(${CONSTANTS})
string(LENGTH "${SELFSHOW_PROGRAM_MARK_START}${KIND}" mark)
file(SIZE ${FILE} size)
# The PNG: its signature, IHDR, a PLTE of 256 colours, IEND, and IDAT around
# the rows (each behind its filter byte) in stored deflate blocks, one for
# each 16 KiB that zlib takes at a time, 5 bytes' head each, within zlib's
# 2-byte head and 4-byte sum.
math(EXPR rows "${SELFSHOW_SCREEN_HEIGHT} * (${SELFSHOW_SCREEN_WIDTH} + 1)")
math(EXPR still "8 + 25 + (12 + 768) + 12 + 12 + 2 + ${rows} + 5 * (${rows} / 16384 + 1) + 4")
math(EXPR picture "${size} + (${mark} + 1 + ${SELFSHOW_BLOCK_SIZE} + 2) / 3 * 4 + (${still} + 2) / 3 * 4")
if(NOT picture LESS LIMIT)
  message(FATAL_ERROR "a picture made from ${FILE} would be ${picture} bytes; it must stay below ${LIMIT}")
endif()
get_filename_component(name ${FILE} NAME)
message(STATUS "${name}: ${size} bytes, a picture at most ${picture} (limit ${LIMIT})")
