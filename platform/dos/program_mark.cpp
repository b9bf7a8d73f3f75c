#include "platform/program_mark.h"

// veldran recognises a show program, and the kind of picture it makes, by
// this text; the show never reads it.
[[gnu::used, gnu::retain]] constexpr auto kProgramMark = selfshow::programMark("dos");
