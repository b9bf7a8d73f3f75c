#include "platform/program_mark.h"

// The text by which veldran knows this file as the Linux show program, and a
// picture made from it as a Linux picture. The show never reads it; it is
// kept by the linker's garbage collection only because it is marked used.
[[gnu::used, gnu::retain]] static constexpr auto kProgramMark = selfshow::programMark("linux");
