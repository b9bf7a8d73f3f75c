#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace selfshow::veldran {

// Standard input, read to its end into memory: for an input file given as
// "-". More than `maxBytes` is refused as soon as it is seen, before the rest
// is read; a read error is an error.
[[nodiscard]] std::vector<std::uint8_t> readStandardInput(std::size_t maxBytes);

}  // namespace selfshow::veldran
