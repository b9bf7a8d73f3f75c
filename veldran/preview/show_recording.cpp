#include "veldran/preview/show_recording.h"

#include <algorithm>
#include <span>

#include "veldran/kinds/show_passes.h"

namespace selfshow::veldran {

namespace {

constexpr std::int64_t kUsPerMs = 1000;
constexpr std::int64_t kNoKeyUs = 3'600'000'000;  // an hour of show time

int highest(std::span<const std::uint8_t> bytes, std::uint8_t cap) {
  int top = 0;
  for (const std::uint8_t b : bytes) top = std::max<int>(top, std::min(b, cap));
  return top;
}

ShowRecording record(const std::string& path, std::int64_t keyAtUs) {
  HeadlessRun run = runHeadless(HeadlessOptions{path, {ScriptedInput::key(keyAtUs, kPreviewKey)}, false});
  ShowRecording recording{std::move(run.trace), {}, 0, 0};
  // Time passes only while the show waits, and every run ends with a step
  // that the trace records (the switch to text mode, or a refusal's message).
  if (!recording.trace.events.empty()) recording.endUs = eventTimeUs(recording.trace.events.back());
  return recording;
}

void nameUploads(ShowRecording& recording, const PictureBlock& block, int fadeInPasses) {
  const auto loads = recording.trace.all<trace::DacUpload>();
  recording.uploads = uploadSteps(block, fadeInPasses, loads);
  for (std::size_t i = 0; i < loads.size(); ++i) {
    if (recording.uploads[i].kind == UploadStep::Kind::Shown) recording.keyWaitUs = loads[i].atUs;
  }
}

}  // namespace

std::vector<UploadStep> uploadSteps(const PictureBlock& block, int fadeInPasses,
                                    const std::vector<trace::DacUpload>& loads) {
  const std::span<const std::uint8_t> all(block.blockPalette);
  // Entries 0 to 254 reach the DAC; entry 255 only counts for the passes.
  const auto sent = all.first(kPaletteBytes - 3);
  const bool fadeIn = block.trailer.fadeInFlag != 0;
  const int sentLevel = highest(sent, kMaxIntensity);
  const int shownSent = fadeIn ? sentLevel : highest(sent, 0xFF);

  std::vector<UploadStep> steps;
  steps.reserve(loads.size());
  int showUpload = 0;  // the show's own uploads, counted from 0
  for (const auto& load : loads) {
    using Kind = UploadStep::Kind;
    if (load.count == Dac::kRegisters) {
      int top = 0;
      for (const DacColor c : load.registers) top = std::max({top, int{c.red}, int{c.green}, int{c.blue}});
      steps.push_back({Kind::ModeDefaults, 0, top});
      continue;
    }
    const int n = showUpload++;
    if (n == 0) {
      steps.push_back({Kind::Black, 0, 0});
    } else if (n <= fadeInPasses) {
      steps.push_back({Kind::FadeIn, n, std::min(n, sentLevel)});
    } else if (n == fadeInPasses + 1) {
      steps.push_back({Kind::Shown, 0, shownSent});
    } else {
      const int pass = n - fadeInPasses - 1;
      steps.push_back({Kind::FadeOut, pass, std::max(shownSent - pass, 0)});
    }
  }
  return steps;
}

ShowRecording recordShow(const std::string& path, const PictureBlock& block, KeyTiming timing) {
  // No key given: one long after the hold, so that the hold decides.
  const std::int64_t keyAtUs = timing.keyAtMs ? *timing.keyAtMs * kUsPerMs : kNoKeyUs;
  ShowRecording recording = record(path, keyAtUs);
  if (recording.refused()) return recording;
  const int fadeInPasses = countFadePasses(path).fadeIn;
  nameUploads(recording, block, fadeInPasses);
  // The key wait's start is known only once the show has run up to it.
  const std::int64_t latestUs = recording.keyWaitUs + timing.holdMs * kUsPerMs;
  if (keyAtUs > latestUs) {
    recording = record(path, latestUs);
    nameUploads(recording, block, fadeInPasses);
  }
  return recording;
}

}  // namespace selfshow::veldran
