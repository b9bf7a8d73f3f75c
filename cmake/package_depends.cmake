# Run by cpack as it makes the Debian package: the package's Depends are the
# libraries veldran links, as dpkg-shlibdeps names them. CPack's own
# shlibdeps would read every ELF file in the package, the show programs for
# other machines among them, which need nothing on the machine they are
# installed on.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(scratch ${CPACK_TOPLEVEL_DIRECTORY}/shlibdeps)
  file(MAKE_DIRECTORY ${scratch}/debian)
  # dpkg-shlibdeps wants a source package's control file to stand in.
  file(WRITE ${scratch}/debian/control "Source: selfshow\n\nPackage: selfshow\nArchitecture: any\n")
  execute_process(
    COMMAND dpkg-shlibdeps -O -e${CPACK_SELFSHOW_VELDRAN}
    WORKING_DIRECTORY ${scratch}
    OUTPUT_VARIABLE substvars
    RESULT_VARIABLE failed
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(failed OR NOT substvars MATCHES "^shlibs:Depends=(.+)$")
    message(FATAL_ERROR "dpkg-shlibdeps could not name what veldran links: ${substvars}")
  endif()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CMAKE_MATCH_1}")
endif()
