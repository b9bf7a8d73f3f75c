#pragma once

namespace selfshow {

class Host;
class Platform;
struct Pc;

// The program that runs on the services: the show, given as a function so
// that the machine's layer does not reach up into the show's.
using Program = void (*)(Platform& platform);

// The program's entry on any host: runs `program` on `pc` and returns its
// exit code once the run has unwound, so the host can put its screen, speaker
// and terminal back before the process ends.
[[nodiscard]] int runOnPc(Pc& pc, Host& host, Program program);

}  // namespace selfshow
