#include "veldran/show_run/show_recording.h"

#include <algorithm>
#include <span>

namespace selfshow::veldran {

namespace {

constexpr std::int64_t kUsPerMs = 1000;
constexpr std::int64_t kNoKeyUs = 3'600'000'000;  // an hour of show time

int highest(std::span<const std::uint8_t> bytes, std::uint8_t cap) {
  int top = 0;
  for (const std::uint8_t b : bytes) top = std::max<int>(top, std::min(b, cap));
  return top;
}

}  // namespace

std::vector<UploadStep> uploadSteps(const PictureBlock& block, const Trace& trace) {
  const std::span<const std::uint8_t> all(block.blockPalette);
  // Entries 0 to 254 reach the DAC; entry 255 only counts for the passes.
  const auto sent = all.first(kPaletteBytes - 3);
  const bool fadeIn = block.trailer.fadeInFlag != 0;
  const int sentLevel = highest(sent, kMaxIntensity);
  const int shownSent = fadeIn ? sentLevel : highest(sent, 0xFF);

  const auto loads = trace.all<trace::DacUpload>();
  const auto phases = uploadPhases(trace);
  std::vector<UploadStep> steps;
  steps.reserve(loads.size());
  for (std::size_t i = 0; i < loads.size(); ++i) {
    using Kind = UploadStep::Kind;
    const UploadPhase phase = phases[i];
    int top = 0;
    switch (phase.kind) {
      case Kind::ModeDefaults:
        for (const DacColor c : loads[i].registers) top = std::max({top, int{c.red}, int{c.green}, int{c.blue}});
        break;
      case Kind::Black:
        break;
      case Kind::FadeIn:
        top = std::min(phase.pass, sentLevel);
        break;
      case Kind::Shown:
        top = shownSent;
        break;
      case Kind::FadeOut:
        top = std::max(shownSent - phase.pass, 0);
        break;
    }
    steps.push_back({phase.kind, phase.pass, top});
  }
  return steps;
}

ShowRecording recordShow(const std::string& path, const PictureBlock& block, KeyTiming timing) {
  // No key given: one long after the hold, so that the hold decides.
  const std::int64_t keyAtUs = timing.keyAtMs ? *timing.keyAtMs * kUsPerMs : kNoKeyUs;
  const ScriptedInput key = ScriptedInput::keyWithin(keyAtUs, timing.holdMs * kUsPerMs, kPreviewKey);
  HeadlessRun run = runHeadless(HeadlessOptions{path, {key}, false});
  ShowRecording recording{std::move(run.trace), {}, 0};
  // Time passes only while the show waits, and every run ends with a step
  // that the trace records (the switch to text mode, or a refusal's message).
  if (!recording.trace.events.empty()) recording.endUs = eventTimeUs(recording.trace.events.back());
  if (!recording.refused()) recording.uploads = uploadSteps(block, recording.trace);
  return recording;
}

}  // namespace selfshow::veldran
