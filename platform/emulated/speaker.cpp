#include "platform/emulated/speaker.h"

namespace selfshow {

void Speaker::writePort(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case kSystemControlPort:
      port61_ = value;
      break;
    case kPitControlPort:
      // Only a control word for counter 2 touches the speaker. It stops the
      // counter until a new count has been written in full.
      if ((value >> 6) == 2) {
        countLoaded_ = false;
        awaitingHigh_ = false;
      }
      break;
    case kPitChannel2Port:
      // Counter 2 is programmed for low byte then high byte; a count of 0
      // means 65536.
      if (!awaitingHigh_) {
        pendingLow_ = value;
        awaitingHigh_ = true;
      } else {
        const std::uint32_t count = pendingLow_ | (std::uint32_t{value} << 8);
        count_ = count == 0 ? 65536 : count;
        awaitingHigh_ = false;
        countLoaded_ = true;
      }
      break;
    default:
      break;
  }
}

std::uint8_t Speaker::readPort(std::uint16_t port) const { return port == kSystemControlPort ? port61_ : 0xFF; }

SpeakerOutput Speaker::output() const {
  // Bit 0 gates the counter, bit 1 lets its output reach the speaker.
  const bool gated = (port61_ & 0x03) == 0x03;
  if (!gated || !countLoaded_) return SpeakerOutput{false, count_ == 0 ? 65536 : count_};
  return SpeakerOutput{true, count_};
}

}  // namespace selfshow
