#include "effects/palette_fades.h"

#include <algorithm>

namespace selfshow {

namespace {

// One pass after another until a pass changes nothing. Within a pass: step
// the bytes, sound this pass's pitch, move the pitch on, upload, wait. The new
// pitch and the new palette take effect together and last through the wait.
template <typename StepBytes>
void makePasses(RunState& state, Platform& platform, UploadPalette uploadPalette, std::uint8_t toneFlag, int pitchStep,
                StepBytes stepBytes) {
  bool changed = false;
  do {
    changed = stepBytes();
    if (toneFlag != 0) platform.startTone(state.toneFrequency);
    state.toneFrequency = static_cast<std::uint16_t>(state.toneFrequency + pitchStep);  // modulo 65536
    uploadPalette(state, platform);
    platform.delayMs(state.trailer.stepDelay);
  } while (changed);
  platform.stopTone();
}

}  // namespace

void fadeIn(RunState& state, Platform& platform, UploadPalette uploadPalette) {
  std::copy(state.currentPalette.begin(), state.currentPalette.end(), state.targetPalette.begin());
  std::fill(state.currentPalette.begin(), state.currentPalette.end(), std::uint8_t{0});
  state.toneFrequency = 250;
  makePasses(state, platform, uploadPalette, state.trailer.toneInFlag, +1, [&state] {
    bool changed = false;
    for (std::size_t i = 0; i < kPaletteBytes; ++i) {
      auto& current = state.currentPalette[i];
      if (current < state.targetPalette[i] && current < kMaxIntensity) {
        ++current;
        changed = true;
      }
    }
    return changed;
  });
}

void fadeOut(RunState& state, Platform& platform, UploadPalette uploadPalette) {
  makePasses(state, platform, uploadPalette, state.trailer.toneOutFlag, -1, [&state] {
    bool changed = false;
    for (auto& current : state.currentPalette) {
      if (current != 0) {
        --current;
        changed = true;
      }
    }
    return changed;
  });
}

std::uint16_t fallingSweepStart(std::span<const std::uint8_t, kPaletteBytes> palette) {
  return static_cast<std::uint16_t>(251 + *std::max_element(palette.begin(), palette.end()));
}

}  // namespace selfshow
