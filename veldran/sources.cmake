# veldran's sources by what they need of the system, so that each build
# takes the parts it can: the command (veldran/CMakeLists.txt) takes them
# all; the page (veldran/page/), veldran in WebAssembly, takes those that
# need no system call and no image library.
set(veldran_dir ${CMAKE_CURRENT_LIST_DIR})

# The kinds of picture and how each wraps the block: plain computation on
# bytes, and zlib's deflate for the still a page carries.
set(VELDRAN_KIND_SOURCES
  veldran_error.cpp
  kinds/picture_kinds.cpp
  kinds/appended_block.cpp
  kinds/html_picture.cpp
  kinds/html_elements.cpp
  files/indexed_png.cpp
  files/picture_png.cpp)

# An image made into a block: the fit to the screen and the colours
# (libimagequant and stb's resize).
set(VELDRAN_PICTURE_SOURCES
  fit/vga_geometry.cpp
  fit/srgb.cpp
  fit/screen_resize.cpp
  fit/stb_image_resize.cpp
  colours/quantize.cpp
  colours/native_art.cpp
  picture_making.cpp)

# The image formats veldran reads with its own code, and the table of all.
set(VELDRAN_OWN_DECODER_SOURCES
  decode/image_formats.cpp
  decode/image_loading.cpp
  decode/mapped_file.cpp
  decode/palette_image.cpp
  decode/image_rows.cpp
  decode/bmp_decoding.cpp
  decode/tga_decoding.cpp
  decode/pnm_decoding.cpp
  decode/pcx_decoding.cpp
  decode/qoi_decoding.cpp)

# The formats read through a library (the page has the browser read them),
# and EXIF's turn, which comes with the JPEG decoder.
set(VELDRAN_LIBRARY_DECODER_SOURCES
  decode/exif_orientation.cpp
  decode/gif_decoding.cpp
  decode/jpeg_decoding.cpp
  decode/tiff_decoding.cpp
  decode/png_decoding.cpp
  decode/webp_decoding.cpp)

foreach(list VELDRAN_KIND_SOURCES VELDRAN_PICTURE_SOURCES VELDRAN_OWN_DECODER_SOURCES VELDRAN_LIBRARY_DECODER_SOURCES)
  list(TRANSFORM ${list} PREPEND ${veldran_dir}/)
endforeach()
