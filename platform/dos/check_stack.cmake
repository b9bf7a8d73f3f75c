# Fails the build when the DOS program's stack might not hold its calls. The
# program does not recurse, so no chain of calls needs more than all frames
# together: their sum (from each object's .su file, written by -fstack-usage),
# with a reserve for the BIOS and the hardware interrupts, must fit.
#   -DOBJECTS=a.o|b.o -DSTACK_BYTES=n -DRESERVE_BYTES=n
set(total 0)
string(REPLACE "|" ";" objects "${OBJECTS}")
foreach(object IN LISTS objects)
  string(REGEX REPLACE "\\.o(bj)?$" ".su" usage ${object})
  if(NOT EXISTS ${usage})
    message(FATAL_ERROR "${usage} is missing: compile with -fstack-usage")
  endif()
  file(STRINGS ${usage} lines)
  foreach(line IN LISTS lines)
    if(NOT line MATCHES "\t([0-9]+)\t(static|dynamic,bounded)$")
      message(FATAL_ERROR "a frame of unknown size in ${usage}: ${line}")
    endif()
    math(EXPR total "${total} + ${CMAKE_MATCH_1}")
  endforeach()
endforeach()
math(EXPR needed "${total} + ${RESERVE_BYTES}")
if(needed GREATER STACK_BYTES)
  message(FATAL_ERROR "the frames take ${total} bytes of stack; with ${RESERVE_BYTES} for interrupts that is more than the ${STACK_BYTES} the program has")
endif()
message(STATUS "the DOS program's stack: ${needed} of ${STACK_BYTES} bytes at most")
