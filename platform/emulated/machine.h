#pragma once

#include "platform/emulated/speaker.h"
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
  SpeakerOutput reportedSpeaker;  // what the host last heard the speaker do
};

}  // namespace selfshow
