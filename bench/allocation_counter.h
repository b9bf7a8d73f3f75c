#pragma once

#include <cstdint>

namespace selfshow::bench {

// How many times the global operator new has run in this process so far. The
// benchmark binary replaces operator new and delete with counting versions,
// so a benchmark can show that the code it measures allocates nothing.
[[nodiscard]] std::uint64_t allocationCount();

}  // namespace selfshow::bench
