# Joins the page's parts into one shell: the style into the skeleton's
# "/* page style */", the scripts, in the order given, into its
# "/* page script */", and then, in the skeleton and the scripts alike, the
# build's constants (CONSTANTS, the build's selfshow_constants.cmake) for
# their "@SELFSHOW_NAME@" (the own-file element's id for
# "@SELFSHOW_OWN_FILE_ID@", the screen's size), and the mark of KIND's
# program for the skeleton's "@SELFSHOW_PROGRAM_MARK@".
#   cmake -DSKELETON=skeleton.html -DSTYLE=page.css "-DSCRIPTS=a.js|b.js" -DKIND=html
#         -DCONSTANTS=selfshow_constants.cmake -DOUT=shell.html -P join_page.cmake
cmake_minimum_required(VERSION 3.25)  # so that "@...@" in quoted text stays text
include(${CONSTANTS})
set(SELFSHOW_PROGRAM_MARK "${SELFSHOW_PROGRAM_MARK_START}${KIND}")
file(READ ${SKELETON} page)
file(READ ${STYLE} style)
string(REPLACE "|" ";" scripts "${SCRIPTS}")
set(script "")
foreach(part IN LISTS scripts)
  file(READ ${part} text)
  string(APPEND script "${text}\n")
endforeach()
foreach(placeholder "/* page style */" "/* page script */" "@SELFSHOW_PROGRAM_MARK@")
  string(FIND "${page}" "${placeholder}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SKELETON} has no ${placeholder}")
  endif()
endforeach()
string(REPLACE "/* page style */" "${style}" page "${page}")
string(REPLACE "/* page script */" "${script}" page "${page}")
string(REGEX MATCHALL "@SELFSHOW_[A-Z0-9_]+@" named "${page}")
list(REMOVE_DUPLICATES named)
foreach(placeholder IN LISTS named)
  string(REPLACE "@" "" constant "${placeholder}")
  if(NOT DEFINED ${constant})
    message(FATAL_ERROR "the page of ${SKELETON} names ${placeholder}, which is none of the build's constants")
  endif()
  string(REPLACE "${placeholder}" "${${constant}}" page "${page}")
endforeach()
file(WRITE ${OUT} "${page}")
