# Unpacks Debian's source package PACKAGE, at the version of the installed
# binary package INSTALLED, into DIR/PACKAGE, so that the WebAssembly build
# compiles the code the native build links.
#   cmake -DPACKAGE=libimagequant -DINSTALLED=libimagequant-dev -DDIR=folder -P fetch_source.cmake
execute_process(COMMAND dpkg-query -W -f=\${source:Version} ${INSTALLED}
                OUTPUT_VARIABLE version RESULT_VARIABLE failed)
if(failed OR version STREQUAL "")
  message(FATAL_ERROR "${INSTALLED} is not installed: run scripts/install-deps.sh")
endif()
set(work ${DIR}/${PACKAGE}-download)
file(REMOVE_RECURSE ${work} ${DIR}/${PACKAGE})
file(MAKE_DIRECTORY ${work})
execute_process(COMMAND apt-get source -q ${PACKAGE}=${version} WORKING_DIRECTORY ${work} RESULT_VARIABLE failed)
file(GLOB unpacked LIST_DIRECTORIES true ${work}/${PACKAGE}-*)
list(FILTER unpacked EXCLUDE REGEX "\\.(dsc|tar\\..*)$")
if(failed OR NOT unpacked)
  message(FATAL_ERROR "apt-get source ${PACKAGE}=${version} failed: scripts/install-deps.sh adds the deb-src "
                      "entry it needs, and apt needs dpkg-dev to unpack it")
endif()
file(RENAME ${unpacked} ${DIR}/${PACKAGE})
file(REMOVE_RECURSE ${work})
