#pragma once

#include "veldran/kinds/picture_kind.h"

namespace selfshow::veldran {

// The block appended to the show program, which reads it from its own file:
// the program's bytes unchanged, then the block and nothing else. The
// picture is its own file.
extern const BlockWrapping kAppendedBlock;

}  // namespace selfshow::veldran
