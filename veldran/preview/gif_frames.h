#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "hosts/headless/headless_host.h"

namespace selfshow::veldran {

// GIF delays count hundredths of a second, and browsers slow down any delay
// under two of them, so the preview samples the display 50 times a second.
inline constexpr std::int64_t kFrameUs = 20'000;
inline constexpr int kFrameCs = 2;
// The longest delay one GIF frame can hold.
inline constexpr int kMaxDelayCs = 65535;

// One frame of the preview: the shown pixels in the DAC's colours, for
// `delayCs` hundredths of a second. It points into the trace it came from.
struct GifFrame {
  const std::array<DacColor, Dac::kRegisters>* registers;
  const std::vector<std::uint8_t>* pixels;
  int delayCs;
};

// The display of a run that ended at `endUs`, sampled every kFrameUs from 0:
// each frame shows the display after every event up to its moment, and the
// last one shows it as the run left it (black after a fade-out). Frames that
// look the same are merged into one longer frame. The frames last together
// the run's time rounded up to whole frames, and at least one frame.
[[nodiscard]] std::vector<GifFrame> sampleFrames(const Trace& trace, std::int64_t endUs);

// The display as the show holds it for the key (after the trace's key wait
// begins, before anything after it), for `delayCs`: a poster frame, which
// thumbnails and players show first. Nothing for a run that never waited.
[[nodiscard]] std::optional<GifFrame> heldFrame(const Trace& trace, int delayCs);

}  // namespace selfshow::veldran
