#pragma once

#include <cstdint>
#include <initializer_list>
#include <limits>

namespace selfshow {

// A moment no clock reaches: a wait with no deadline.
inline constexpr std::int64_t kNeverUs = std::numeric_limits<std::int64_t>::max();

// The show's clock: CLOCK_MONOTONIC in microseconds, never set back.
[[nodiscard]] std::int64_t monotonicNowUs();

// Sleeps until the clock reads `untilUs`; a signal cannot cut it short.
void sleepUntilUs(std::int64_t untilUs);

// Sleeps until one of `fds` is readable (true) or the clock reads `untilUs`
// (false; kNeverUs: no deadline). A signal cannot cut it short.
bool waitReadableUntilUs(std::initializer_list<int> fds, std::int64_t untilUs);

}  // namespace selfshow
