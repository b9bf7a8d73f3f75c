#pragma once

#include <cstddef>
#include <functional>

namespace selfshow::veldran {

// What a decoder may call once it is done with every byte before `offset`:
// a mapped file lets their pages go, so that streaming through a large file
// holds only the part being read. Empty where there is nothing to let go.
using ByteRelease = std::function<void(std::size_t offset)>;

inline void releaseBefore(const ByteRelease& release, std::size_t offset) {
  if (release) release(offset);
}

}  // namespace selfshow::veldran
