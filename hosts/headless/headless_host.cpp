/*
 * Runs the show with no real screen, speaker or keyboard, on a simulated clock, and records what
 * happens in one trace. runHeadless drives showPicture through runOnPc, and the host's callbacks
 * append their events as the run goes. Input comes from a script kept in time order: polling,
 * passing time and waiting for a key all deliver the entries that have fallen due.
 */
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <stdexcept>

#include "platform/emulated/run_on_pc.h"
#include "show/show_sequence.h"

namespace selfshow {

std::string Trace::consoleText() const {
  std::string text;
  for (const auto& line : all<trace::Console>()) text += line.text;
  return text;
}

HeadlessHost::HeadlessHost(HeadlessOptions options) : options_(std::move(options)) {
  // Stable, so inputs scripted for the same moment arrive in the order they were written.
  std::ranges::stable_sort(options_.script, {}, &ScriptedInput::atUs);
}

void HeadlessHost::deliverNext(Pc& pc) {
  const ScriptedInput& input = options_.script[nextInput_++];
  // An input already overdue is delivered now, as the clock must not run backwards.
  nowUs_ = std::max(nowUs_, input.atUs);
  if (input.kind == ScriptedInput::Kind::CtrlBreak) {
    pc.pressCtrlBreak();
  } else {
    (void)pc.keys.push(input.code);
    keyDelivered_ = true;
  }
  trace_.events.emplace_back(trace::InputDelivered{nowUs_, input});
}

void HeadlessHost::passTime(Pc& pc, std::int64_t untilUs) {
  while (nextInput_ < options_.script.size() && options_.script[nextInput_].atUs <= untilUs) deliverNext(pc);
  nowUs_ = std::max(nowUs_, untilUs);
}

void HeadlessHost::keyWaitBegins() {
  if (keyWaitSeen_) return;
  keyWaitSeen_ = true;
  trace_.events.emplace_back(trace::KeyWait{nowUs_});
}

void HeadlessHost::waitForInput(Pc& pc) {
  if (nextInput_ >= options_.script.size()) {
    // Nothing could ever end this wait, so the run fails instead of hanging.
    throw std::logic_error("the show waits for a key, and the script has no input left");
  }
  keyWaitBegins();
  ScriptedInput& next = options_.script[nextInput_];
  // Brings a late input forward: scripted for 9000 with a limit of 500, it comes at 2500 if the
  // wait is at 2000.
  if (next.latestAfterWaitUs) next.atUs = std::min(next.atUs, nowUs_ + *next.latestAfterWaitUs);
  // Jump to the next scripted moment and take in everything scripted for it.
  passTime(pc, next.atUs);
}

void HeadlessHost::pollInput(Pc& pc) {
  // A key typed ahead may spare the show waitForInput, so the first poll after a delivered key
  // marks the wait.
  if (keyDelivered_) keyWaitBegins();
  passTime(pc, nowUs_);
}

bool HeadlessHost::takeVideoMode(std::uint8_t mode) {
  const bool taken = !(options_.refuseVga && mode == kVgaMode);
  trace_.events.emplace_back(trace::ModeRequest{nowUs_, mode, taken});
  return taken;
}

void HeadlessHost::dacLoaded(const Pc& pc, int firstRegister, int count) {
  const auto sent = pc.dac.lastSent();
  trace_.events.emplace_back(
      trace::DacUpload{nowUs_, firstRegister, count, pc.dac.registers(), {sent.begin(), sent.end()}});
}

void HeadlessHost::frameBufferWritten(const Pc& pc) {
  const auto shown = pc.memory.frameBuffer().first<kScreenPixels>();
  trace_.events.emplace_back(trace::FrameWrite{nowUs_, std::vector<std::uint8_t>(shown.begin(), shown.end())});
}

void HeadlessHost::speakerChanged(SpeakerOutput output, std::int64_t atUs) {
  // Stamped with the caller's time, which may differ from the host's clock.
  trace_.events.emplace_back(trace::Speaker{atUs, output});
}

void HeadlessHost::writeConsole(std::string_view text) {
  trace_.events.emplace_back(trace::Console{nowUs_, std::string(text)});
}

HeadlessRun runHeadless(HeadlessOptions options) {
  auto pc = std::make_unique<Pc>();
  HeadlessHost host(std::move(options));
  host.trace().exitCode = runOnPc(*pc, host, showPicture);
  return HeadlessRun{std::move(host.trace()), std::move(pc)};
}

}  // namespace selfshow
