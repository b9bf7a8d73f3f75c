/*
 * Runs the show without a display: it refuses every mode but text mode, and a stop signal cuts its
 * sleep short.
 */
#include "hosts/posix/console_host.h"

#include "hosts/posix/monotonic_clock.h"

namespace selfshow {

std::int64_t ConsoleHost::nowUs() { return monotonicNowUs(); }

bool ConsoleHost::takeVideoMode(std::uint8_t mode) { return mode == kTextMode; }

void ConsoleHost::sleepUntil(Pc&, std::int64_t untilUs, bool) {
  static_assert(kNoDeadline == kNeverUs);
  (void)waitReadableUntilUs({signals_.wakeFd()}, untilUs);
}

}  // namespace selfshow
