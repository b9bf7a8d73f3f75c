#pragma once

#include <cstdint>

#include "platform/timer_ports.h"

namespace selfshow {

// What the speaker cone does: a square wave at kPitClockHz / divisor while
// `sounding`, still otherwise.
struct SpeakerOutput {
  bool sounding = false;
  std::uint32_t divisor = 65536;  // 1 to 65536

  [[nodiscard]] double frequencyHz() const { return static_cast<double>(kPitClockHz) / divisor; }
  friend constexpr bool operator==(SpeakerOutput, SpeakerOutput) = default;
};

// Timer channel 2 and the two speaker bits of port 61h. Only what the speaker
// needs is modelled: the control word, the low-then-high count load, and the
// gate (bit 0) and data-enable (bit 1) of port 61h.
class Speaker {
 public:
  void writePort(std::uint16_t port, std::uint8_t value);
  [[nodiscard]] std::uint8_t readPort(std::uint16_t port) const;

  [[nodiscard]] SpeakerOutput output() const;

 private:
  std::uint8_t port61_ = 0;
  std::uint32_t count_ = 0;  // 0 until a count was loaded
  std::uint8_t pendingLow_ = 0;
  bool awaitingHigh_ = false;  // the low byte of a new count was written
  bool countLoaded_ = false;   // the counter runs with `count_`
};

}  // namespace selfshow
