#pragma once

#include "hosts/posix/text_line.h"

namespace selfshow {

// The name of the program's own file, the link followed: the window's title.
[[nodiscard]] TextLine ownFileName();

}  // namespace selfshow
