#include "platform/emulated/run_on_pc.h"

#include "platform/emulated/host.h"
#include "platform/emulated/machine.h"

namespace selfshow {

int runOnPc(Pc& pc, Host& host, Program program) {
  Machine machine(pc, host);
  Platform platform(machine);
  try {
    program(platform);
  } catch (const RunEnded& ended) {
    return ended.exitCode;
  }
  return kExitShown;  // a program that returns has run to its end
}

}  // namespace selfshow
