#pragma once

#include <cstdint>
#include <optional>

#include "platform/services.h"

namespace selfshow {

class Host;
struct Pc;

// The services' machine on Linux and in the browser: the emulated PC and the
// host it runs on.
struct Machine {
  Machine(Pc& pcToRun, Host& hostToRunOn) : pc(pcToRun), host(hostToRunOn) {}

  Pc& pc;
  Host& host;
  std::optional<std::uint8_t> pendingScanCode;  // the second half of an extended key
};

// The BIOS's Ctrl-Break test, made at the end of each key wait and console
// write: a raised flag ends the run with "^C" and exit code 255.
void testCtrlBreak(Machine& machine);

}  // namespace selfshow
