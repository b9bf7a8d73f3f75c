#pragma once

#include <cstdint>
#include <vector>

#include "hosts/headless/headless_host.h"

namespace selfshow::veldran {

inline constexpr int kSoundTrackRate = 48000;

// The speaker of a run that ended at `endUs`, from show time 0 to its end, as
// 16-bit samples at kSoundTrackRate, through the desktop host's renderer.
[[nodiscard]] std::vector<std::int16_t> speakerSamples(const Trace& trace, std::int64_t endUs);

}  // namespace selfshow::veldran
