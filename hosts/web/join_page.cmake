# Joins the page's parts into one shell: the style into the skeleton's
# "/* page style */", the scripts, in the order given, into its
# "/* page script */".
#   cmake -DSKELETON=skeleton.html -DSTYLE=page.css "-DSCRIPTS=a.js|b.js" -DOUT=shell.html -P join_page.cmake
file(READ ${SKELETON} page)
file(READ ${STYLE} style)
string(REPLACE "|" ";" scripts "${SCRIPTS}")
set(script "")
foreach(part IN LISTS scripts)
  file(READ ${part} text)
  string(APPEND script "${text}\n")
endforeach()
foreach(placeholder "/* page style */" "/* page script */")
  string(FIND "${page}" "${placeholder}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${SKELETON} has no ${placeholder}")
  endif()
endforeach()
string(REPLACE "/* page style */" "${style}" page "${page}")
string(REPLACE "/* page script */" "${script}" page "${page}")
file(WRITE ${OUT} "${page}")
