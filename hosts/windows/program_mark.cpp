#include "platform/program_mark.h"

// The text by which veldran knows this file as the Windows show program, and
// a picture made from it as a Windows picture. The show never reads it; the
// link names it as a root (--undefined), which keeps it from the linker's
// garbage collection.
extern "C" [[gnu::used]] const auto selfshowWindowsProgramMark = selfshow::programMark("windows");
