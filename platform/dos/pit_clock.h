#pragma once

#include <cstdint>

namespace selfshow::dos {

// Time taken from PIT channel 0, which the BIOS runs for its 18.2 Hz tick in
// mode 3 with a count of 65536. In mode 3 the count falls by 2 each input
// clock, so it passes through all 65,536 values every 32,768 clocks (27.5 ms);
// read more often than that, the differences add up to a clock of
// 2 × 1193181 counts a second.
//
// The waits are paced as the desktop paces them: back to back, each ends
// `ms` after the previous one ended, so n waits of a fade last n × ms with
// the passes' own work included. The count is read only while a wait runs,
// so the clock cannot see a gap between waits longer than 27.5 ms; a pass's
// work is far less, and the key wait, the one long gap, ends a run of waits:
// the first wait of a run counts from now.
class PitClock {
 public:
  void waitMs(std::uint16_t ms);
  // The key wait ends a run of waits.
  void endRunOfWaits() { paced_ = false; }

 private:
  std::uint32_t now();

  std::uint16_t lastCount_ = 0;
  std::uint32_t elapsed_ = 0;
  std::uint32_t lastEnd_ = 0;
  bool paced_ = false;
};

}  // namespace selfshow::dos
