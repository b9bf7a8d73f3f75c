#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <vector>

namespace selfshow::veldran::testing {

// giflib's output function for a GIF written into the std::vector<std::uint8_t>
// that EGifOpen was given as its user data.
inline int appendToVector(GifFileType* gif, const GifByteType* bytes, int count) {
  auto& out = *static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out.insert(out.end(), bytes, bytes + count);
  return count;
}

}  // namespace selfshow::veldran::testing
