#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/emulated/host.h"
#include "platform/emulated/key_buffer.h"
#include "platform/emulated/pc.h"

namespace selfshow::bench {

// A host that records nothing, so that whatever a benchmark counts or times
// is the show's own work. Time is virtual and moves only when the show waits;
// a key wait finds a key at once.
class QuietHost final : public Host {
 public:
  explicit QuietHost(std::string ownFile = {}) : ownFile_(std::move(ownFile)) {}

  std::int64_t nowUs() override { return nowUs_; }
  void passTime(Pc&, std::int64_t untilUs) override {
    if (untilUs > nowUs_) nowUs_ = untilUs;
  }
  void waitForInput(Pc& pc) override { (void)pc.keys.push(keyCode(0x1E, 'a')); }
  void pollInput(Pc&) override {}
  bool takeVideoMode(std::uint8_t) override { return true; }
  void dacLoaded(const Pc&, int, int) override {}
  void frameBufferWritten(const Pc&) override {}
  void speakerChanged(SpeakerOutput, std::int64_t) override {}
  void writeConsole(std::string_view) override {}
  std::string_view ownProgramPath() override { return ownFile_; }
  std::int64_t ownProgramBytes() override { return 0; }

 private:
  std::string ownFile_;
  std::int64_t nowUs_ = 0;
};

}  // namespace selfshow::bench
