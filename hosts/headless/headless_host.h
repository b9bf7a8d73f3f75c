#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/emulated/dac.h"
#include "platform/emulated/host.h"
#include "platform/emulated/memory.h"
#include "platform/emulated/pc.h"

namespace selfshow {

// Input at a moment of virtual time: a BIOS key code, or Ctrl-Break. A key
// may come sooner: at the latest `latestAfterWaitUs` after the show begins
// to wait for it, however late `atUs` is.
struct ScriptedInput {
  enum class Kind { Key, CtrlBreak };
  std::int64_t atUs = 0;
  Kind kind = Kind::Key;
  std::uint16_t code = 0;
  std::optional<std::int64_t> latestAfterWaitUs;

  static ScriptedInput key(std::int64_t atUs, std::uint16_t code) { return {atUs, Kind::Key, code, {}}; }
  static ScriptedInput keyWithin(std::int64_t atUs, std::int64_t latestAfterWaitUs, std::uint16_t code) {
    return {atUs, Kind::Key, code, latestAfterWaitUs};
  }
  static ScriptedInput ctrlBreak(std::int64_t atUs) { return {atUs, Kind::CtrlBreak, 0, {}}; }
};

// What a person would have seen and heard, in virtual time.
namespace trace {
struct ModeRequest {
  std::int64_t atUs;
  std::uint8_t mode;
  bool taken;  // false: the display refused it
};
struct DacUpload {
  std::int64_t atUs;
  int firstRegister;
  int count;
  std::array<DacColor, Dac::kRegisters> registers;  // the whole DAC after the load
  // What the program sent, three bytes a register, before the DAC kept their
  // low 6 bits; none for the BIOS's own colours at the switch to a mode.
  std::vector<std::uint8_t> sent;
  [[nodiscard]] bool sentByTheProgram() const { return !sent.empty(); }
};
struct FrameWrite {
  std::int64_t atUs;
  std::vector<std::uint8_t> pixels;  // the 320×200 shown bytes after the write
};
struct Speaker {
  std::int64_t atUs;
  SpeakerOutput output;  // sounding with its divisor, or still
};
struct InputDelivered {
  std::int64_t atUs;
  ScriptedInput input;
};
struct Console {
  std::int64_t atUs;
  std::string text;
};
// The show begins its key wait: it asks for a key and none is there, or,
// with a key typed ahead, it takes that key and looks for a second one (the
// only time the show reads the keyboard without waiting). Recorded once, so
// that every upload before it is of the fade-in or earlier, and every one
// after it of the fade-out.
struct KeyWait {
  std::int64_t atUs;
};
}  // namespace trace

using TraceEvent = std::variant<trace::ModeRequest, trace::DacUpload, trace::FrameWrite, trace::Speaker,
                                trace::InputDelivered, trace::Console, trace::KeyWait>;

struct Trace {
  std::vector<TraceEvent> events;
  int exitCode = -1;

  // All events of one kind, in order.
  template <typename Event>
  [[nodiscard]] std::vector<Event> all() const {
    std::vector<Event> out;
    for (const auto& e : events) {
      if (const auto* hit = std::get_if<Event>(&e)) out.push_back(*hit);
    }
    return out;
  }
  [[nodiscard]] std::string consoleText() const;
};

struct HeadlessOptions {
  std::string ownFile;  // the file that plays the program's own file
  std::vector<ScriptedInput> script;
  bool refuseVga = false;  // a display that will not take mode 13h
  // The program a whole picture of its kind carries in front of its block; 0
  // for none known, so that only the size rule judges the file.
  std::int64_t ownProgramBytes = 0;
};

// A host with a virtual clock: time passes only when the show waits, and a
// 30-second fade runs in microseconds. Keys arrive as scripted. A key wait
// with no input left would hang a real machine; here it is a test error
// (std::logic_error).
class HeadlessHost final : public Host {
 public:
  explicit HeadlessHost(HeadlessOptions options);

  [[nodiscard]] const Trace& trace() const { return trace_; }
  Trace& trace() { return trace_; }

  std::int64_t nowUs() override { return nowUs_; }
  void passTime(Pc& pc, std::int64_t untilUs) override;
  void waitForInput(Pc& pc) override;
  void pollInput(Pc& pc) override;
  bool takeVideoMode(std::uint8_t mode) override;
  void dacLoaded(const Pc& pc, int firstRegister, int count) override;
  void frameBufferWritten(const Pc& pc) override;
  void speakerChanged(SpeakerOutput output, std::int64_t atUs) override;
  void writeConsole(std::string_view text) override;
  std::string_view ownProgramPath() override { return options_.ownFile; }
  std::int64_t ownProgramBytes() override { return options_.ownProgramBytes; }

 private:
  void deliverNext(Pc& pc);
  void keyWaitBegins();

  HeadlessOptions options_;
  std::size_t nextInput_ = 0;
  std::int64_t nowUs_ = 0;
  bool keyDelivered_ = false;
  bool keyWaitSeen_ = false;
  Trace trace_;
};

// Runs the show once on a fresh PC and hands back the trace with its exit
// code, and the PC as the run left it.
struct HeadlessRun {
  Trace trace;
  std::unique_ptr<Pc> pc;
};
[[nodiscard]] HeadlessRun runHeadless(HeadlessOptions options);

}  // namespace selfshow
