#pragma once

#include <cstdint>

namespace selfshow {

// A sample of the speaker's sound (-1 to 1) as a 16-bit PCM one, rounded to
// nearest by hand: the C library's lround is more than the show needs.
[[nodiscard]] inline std::int16_t toPcm16(float sample) {
  return static_cast<std::int16_t>(sample * 32767.0f + (sample < 0.0f ? -0.5f : 0.5f));
}

}  // namespace selfshow
