/*
 * Runs the show up to the RunEnded that terminate throws and returns its exit code.
 */
#include "show/run_show.h"

#include "platform/platform.h"
#include "show/show_sequence.h"

namespace selfshow {

int runShow(Pc& pc, Host& host) {
  Platform platform(pc, host);
  try {
    ShowSequence(platform).run();
  } catch (const RunEnded& ended) {
    return ended.exitCode;
  }
}

}  // namespace selfshow
