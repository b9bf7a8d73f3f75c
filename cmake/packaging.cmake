# The Debian package, made from the install rules:
#   cmake --workflow --preset package   ->  build-package/selfshow_VERSION_ARCH.deb
# It holds veldran, every show program it writes pictures with, the man page,
# the bash completion and the documentation. Its Depends are what veldran
# links, found by dpkg-shlibdeps when the package is made
# (package_depends.cmake); the show programs need nothing installed beside
# them, and the Linux one only finds SDL2 useful for its window and sound.

# What Debian asks of every package: the copyright and the changelog in the
# documentation folder, compressed as Debian compresses them (veldran's man
# page is compressed where veldran installs it).
set(CPACK_PACKAGE_CONTACT "selfshow developers <selfshow@users.noreply.github.com>")
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
selfshow_gzip(${CMAKE_BINARY_DIR}/packaging/changelog changelog_gz)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${changelog_gz} DESTINATION share/doc/selfshow)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION share/doc/selfshow)
# What lintian is told of the show programs, and why.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME selfshow)
file(GLOB selfshow_doc_pages ${PROJECT_SOURCE_DIR}/docs/*.md ${PROJECT_SOURCE_DIR}/docs/*.png
     ${PROJECT_SOURCE_DIR}/docs/*.jpg ${PROJECT_SOURCE_DIR}/docs/*.gif)
install(FILES ${selfshow_doc_pages} DESTINATION share/doc/selfshow/docs)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME selfshow)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "the selfshow developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "makes self-showing pictures for Linux, Windows, MS-DOS and the web")
set(CPACK_PACKAGE_DESCRIPTION
    "veldran makes a self-showing picture from a photograph or any image: one\n"
    "file that, run or opened, shows the picture full screen as a VGA PC showed\n"
    "it, 320x200 in 256 colours, fading in with a rising PC-speaker tone and\n"
    "out with a falling one after a key. A picture is a Linux program (a\n"
    "window, or the terminal without a display), one .exe for Windows and\n"
    "MS-DOS, an MS-DOS program alone, or a web page that a phone opens too.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/selfshow/selfshow")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libsdl2-2.0-0)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Only veldran has debugging symbols to lose: the show programs are shipped
# stripped as the pictures carry them, and some are not ELF files at all.
set(CPACK_STRIP_FILES bin/veldran)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/package_depends.cmake)
set(CPACK_SELFSHOW_VELDRAN ${CMAKE_BINARY_DIR}/veldran/veldran)
include(CPack)
