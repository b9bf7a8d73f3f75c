#include "hosts/shared/pacing.h"

#include <algorithm>

namespace selfshow {

void Pacing::waitEnded(std::int64_t deadlineUs, std::int64_t nowUs) {
  lateUs_ = std::clamp<std::int64_t>(nowUs - deadlineUs, 0, kMostMadeUpUs);
}

}  // namespace selfshow
