#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace selfshow::veldran {

// A mono 16-bit PCM WAV file of `samples`.
[[nodiscard]] std::vector<std::uint8_t> wavFileBytes(std::span<const std::int16_t> samples, int sampleRate);

}  // namespace selfshow::veldran
