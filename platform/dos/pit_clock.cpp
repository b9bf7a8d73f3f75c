#include "platform/dos/pit_clock.h"

#include "platform/dos/real_mode.h"
#include "platform/timer_ports.h"

namespace selfshow::dos {

namespace {

// Counts of channel 0 in mode 3 per millisecond: 2 × 1193.181, taken in a
// whole and a thousandths part so that 65,535 ms fit in 32 bits.
constexpr std::uint32_t kCountsPerSecond = 2 * kPitClockHz;
constexpr std::uint32_t kWholeCountsPerMs = kCountsPerSecond / 1000;
constexpr std::uint32_t kThousandthCountsPerMs = kCountsPerSecond % 1000;

constexpr std::uint32_t countsFor(std::uint16_t ms) {
  return ms * kWholeCountsPerMs + ms * kThousandthCountsPerMs / 1000;
}

// Latches channel 0's count (control word 00h) and reads it, low byte first,
// with interrupts off so that nothing reads the port between the two bytes.
std::uint16_t latchedCount() {
  std::uint16_t flags;
  asm volatile("pushfw\n\tpopw %0\n\tcli" : "=r"(flags));
  outByte(kPitControlPort, 0x00);
  const std::uint8_t low = inByte(kPitChannel0Port);
  const std::uint8_t high = inByte(kPitChannel0Port);
  if ((flags & 0x0200) != 0) asm volatile("sti");
  return static_cast<std::uint16_t>(low | high << 8);
}

}  // namespace

std::uint32_t PitClock::now() {
  const std::uint16_t count = latchedCount();
  elapsed_ += static_cast<std::uint16_t>(lastCount_ - count);  // the count falls
  lastCount_ = count;
  return elapsed_;
}

void PitClock::waitMs(std::uint16_t ms) {
  const std::uint32_t start = now();
  const std::uint32_t from = paced_ ? lastEnd_ : start;
  const std::uint32_t deadline = from + countsFor(ms);
  while (static_cast<std::int32_t>(now() - deadline) < 0) {
  }
  lastEnd_ = deadline;
  paced_ = true;
}

}  // namespace selfshow::dos
