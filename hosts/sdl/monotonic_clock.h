#pragma once

#include <time.h>

#include <cstdint>

namespace selfshow {

// The show's clock: CLOCK_MONOTONIC in microseconds, never set back.
[[nodiscard]] inline std::int64_t monotonicNowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1000;
}

// Sleeps until the clock reads `untilUs`; a signal cannot cut it short.
inline void sleepUntilUs(std::int64_t untilUs) {
  const timespec at{static_cast<time_t>(untilUs / 1'000'000), static_cast<long>(untilUs % 1'000'000 * 1000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
  }
}

}  // namespace selfshow
