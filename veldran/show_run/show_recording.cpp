#include "veldran/show_run/show_recording.h"

#include <algorithm>

namespace selfshow::veldran {

namespace {

constexpr std::int64_t kUsPerMs = 1000;
constexpr std::int64_t kNoKeyUs = 3'600'000'000;  // an hour of show time

}  // namespace

std::vector<UploadStep> uploadSteps(const Trace& trace) {
  const auto loads = trace.all<trace::DacUpload>();
  const auto phases = uploadPhases(trace);
  std::vector<UploadStep> steps;
  steps.reserve(loads.size());
  for (std::size_t i = 0; i < loads.size(); ++i) {
    int top = 0;
    if (loads[i].sentByTheProgram()) {
      top = *std::ranges::max_element(loads[i].sent);
    } else {
      for (const DacColor c : loads[i].registers) top = std::max({top, int{c.red}, int{c.green}, int{c.blue}});
    }
    steps.push_back({phases[i].kind, phases[i].pass, top});
  }
  return steps;
}

ShowRecording recordShow(const std::string& path, KeyTiming timing) {
  // No key given: one long after the hold, so that the hold decides.
  const std::int64_t keyAtUs = timing.keyAtMs ? *timing.keyAtMs * kUsPerMs : kNoKeyUs;
  const ScriptedInput key = ScriptedInput::keyWithin(keyAtUs, timing.holdMs * kUsPerMs, kPreviewKey);
  HeadlessRun run = runHeadless(HeadlessOptions{path, {key}, false});
  ShowRecording recording{std::move(run.trace), {}, 0};
  // Time passes only while the show waits, and every run ends with a step
  // that the trace records (the switch to text mode, or a refusal's message).
  if (!recording.trace.events.empty()) recording.endUs = eventTimeUs(recording.trace.events.back());
  if (!recording.refused()) recording.uploads = uploadSteps(recording.trace);
  return recording;
}

}  // namespace selfshow::veldran
