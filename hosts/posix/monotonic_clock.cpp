/*
 * Reads the monotonic clock in microseconds and sleeps until absolute moments on it, with or
 * without descriptors to watch.
 */
#include "hosts/posix/monotonic_clock.h"

#include <poll.h>
#include <time.h>

#include <array>
#include <cerrno>

namespace selfshow {

namespace {

timespec timespecOfUs(std::int64_t us) {
  // 1,500,250 becomes 1 second and 500,250,000 nanoseconds.
  return timespec{static_cast<time_t>(us / 1'000'000), static_cast<long>(us % 1'000'000 * 1000)};
}

}  // namespace

std::int64_t monotonicNowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000 + now.tv_nsec / 1000;
}

void sleepUntilUs(std::int64_t untilUs) {
  const timespec at = timespecOfUs(untilUs);
  // The deadline is absolute, so going round again after a signal does not lengthen the sleep.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) != 0) {
  }
}

bool waitReadableUntilUs(std::initializer_list<int> fds, std::int64_t untilUs) {
  constexpr std::size_t kMostFds = 4;
  std::array<pollfd, kMostFds> polled{};
  std::size_t count = 0;
  for (const int fd : fds) {
    if (fd >= 0 && count < kMostFds) polled[count++] = pollfd{fd, POLLIN, 0};
  }
  for (;;) {
    // Worked out afresh each round: ppoll takes a relative time, and a signal may have used up
    // part of it. A deadline already past returns false without looking at the descriptors.
    const std::int64_t leftUs = untilUs == kNeverUs ? -1 : untilUs - monotonicNowUs();
    if (untilUs != kNeverUs && leftUs <= 0) return false;
    const timespec left = timespecOfUs(leftUs);
    const int ready = ::ppoll(polled.data(), count, leftUs < 0 ? nullptr : &left, nullptr);
    if (ready > 0) return true;
    if (ready < 0 && errno != EINTR) {
      // Nothing to poll on that works: the deadline alone ends the wait.
      if (untilUs == kNeverUs) return false;
      sleepUntilUs(untilUs);
      return false;
    }
  }
}

}  // namespace selfshow
