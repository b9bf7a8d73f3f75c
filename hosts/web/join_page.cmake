# Joins the page's parts into one shell: the style into the skeleton's
# "/* page style */", the scripts, in the order given, into its
# "/* page script */", the mark of KIND's program (its start from CONSTANTS,
# the build's selfshow_constants.cmake) for its "@SELFSHOW_PROGRAM_MARK@",
# and the own-file element's id for each "@SELFSHOW_OWN_FILE_ID@" in the
# skeleton and the scripts, where a page has one.
#   cmake -DSKELETON=skeleton.html -DSTYLE=page.css "-DSCRIPTS=a.js|b.js" -DKIND=html
#         -DCONSTANTS=selfshow_constants.cmake -DOUT=shell.html -P join_page.cmake
cmake_minimum_required(VERSION 3.25)  # so that "@...@" in quoted text stays text
include(${CONSTANTS})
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
string(REPLACE "@SELFSHOW_PROGRAM_MARK@" "${SELFSHOW_PROGRAM_MARK_START}${KIND}" page "${page}")
string(REPLACE "/* page style */" "${style}" page "${page}")
string(REPLACE "/* page script */" "${script}" page "${page}")
string(REPLACE "@SELFSHOW_OWN_FILE_ID@" "${SELFSHOW_OWN_FILE_ID}" page "${page}")
file(WRITE ${OUT} "${page}")
