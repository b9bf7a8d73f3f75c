#pragma once

#include <cstdint>
#include <functional>

namespace selfshow::veldran {

// What each decoder calls with the image's size as its own header reading
// has it, before any pixel is decoded; it throws to refuse the image. So the
// size check and the decoder can never read different headers.
using SizeCheck = std::function<void(std::uint64_t width, std::uint64_t height)>;

}  // namespace selfshow::veldran
