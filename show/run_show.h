#pragma once

namespace selfshow {

class Host;
struct Pc;

// The program's entry on any host: runs the show on `pc` and returns its exit
// code once the run has unwound, so the host can put its screen, speaker and
// terminal back before the process ends.
[[nodiscard]] int runShow(Pc& pc, Host& host);

}  // namespace selfshow
