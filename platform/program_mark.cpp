#include "platform/program_mark.h"

// The text by which veldran knows this file as the show program of its kind
// (SELFSHOW_PROGRAM_KIND, which the build gives from the program's
// declaration), and a picture made from it as a picture of that kind. The
// show never reads it; the link names it as a root (--undefined), which
// keeps it from the linker's garbage collection.
extern "C" [[gnu::used]] constinit const auto selfshowProgramMark = selfshow::programMark(SELFSHOW_PROGRAM_KIND);
