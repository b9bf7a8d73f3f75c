/*
 * Moves a wait's end earlier by the run's lateness: last deadline 1000, now 1030, until 1130 gives
 * 1100.
 */
#include "hosts/shared/pacing.h"

#include <algorithm>

namespace selfshow {

std::int64_t Pacing::deadlineOf(std::int64_t untilUs, std::int64_t nowUs) const {
  if (!inRun_) return untilUs;
  return untilUs - std::clamp<std::int64_t>(nowUs - lastDeadlineUs_, 0, kMostMadeUpUs);
}

}  // namespace selfshow
