/*
 * Runs both kinds of wait as a cycle of input, picture, sound and sleep. The changed flag gathers
 * any number of screen writes into one frame, and the pacing decides when that frame goes out and
 * when a timed wait ends.
 */
#include "hosts/shared/host_loop.h"

#include <algorithm>

#include "platform/emulated/pc.h"

namespace selfshow {

void HostLoop::passTime(Pc& pc, std::int64_t untilUs) {
  const std::int64_t deadlineUs = pacing_.deadlineOf(untilUs, nowUs());
  for (;;) {
    takeInput(pc);
    const std::int64_t now = nowUs();
    presentIfDue(pc, now);
    const std::int64_t soundUs = tendSound(now);
    // The clock is read again because presenting and sound take time. Testing here, not at the
    // top, gives even an overdue wait one round of input and picture.
    if (nowUs() >= deadlineUs) break;
    sleepUntil(pc, std::min(pacing_.wakeAt(deadlineUs, framePending()), soundUs), false);
  }
  pacing_.waitEnded(deadlineUs);
}

void HostLoop::waitForInput(Pc& pc) {
  pacing_.runEnded();
  for (;;) {
    takeInput(pc);
    if (!pc.keys.empty()) return;
    const std::int64_t now = nowUs();
    presentIfDue(pc, now);
    const std::int64_t soundUs = tendSound(now);
    // Without a pending frame the next present time may lie in the past, and sleeping until it
    // would make this loop spin.
    const std::int64_t frameUs = framePending() ? pacing_.nextPresentUs() : kNoDeadline;
    sleepUntil(pc, std::min(frameUs, soundUs), true);
  }
}

void HostLoop::dacLoaded(const Pc&, int, int) { markChanged(); }

void HostLoop::frameBufferWritten(const Pc&) { markChanged(); }

void HostLoop::displayOpened() {
  markChanged();
  pacing_.presentAtOnce();
}

void HostLoop::presentPending(const Pc& pc) {
  if (!framePending()) return;
  changed_ = false;
  present(pc);
}

void HostLoop::presentIfDue(const Pc& pc, std::int64_t nowUs) {
  if (!framePending() || !pacing_.presentDue(nowUs)) return;
  changed_ = false;  // before presenting: a present may find its output changed again
  present(pc);
  pacing_.presented(nowUs, refreshIntervalUs());
}

}  // namespace selfshow
