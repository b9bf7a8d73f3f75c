#include "veldran/show_run/show_passes.h"

#include <algorithm>
#include <string>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::uint16_t kSpaceBar = 0x3920;
// Later than any fade-in ends (64 passes of 255 ms): the key comes when the
// show waits for it.
constexpr std::int64_t kLongAfterUs = 3'600'000'000;

}  // namespace

std::vector<UploadPhase> uploadPhases(const Trace& trace) {
  using Kind = UploadPhase::Kind;
  // The show's own uploads before the key wait, the BIOS's aside.
  int beforeWait = 0;
  for (const auto& event : trace.events) {
    if (std::holds_alternative<trace::KeyWait>(event)) break;
    const auto* upload = std::get_if<trace::DacUpload>(&event);
    if (upload != nullptr && upload->sentByTheProgram()) ++beforeWait;
  }
  std::vector<UploadPhase> phases;
  int shown = 0;  // the show's own uploads so far
  for (const auto& upload : trace.all<trace::DacUpload>()) {
    if (!upload.sentByTheProgram()) {
      phases.push_back({Kind::ModeDefaults, 0});
      continue;
    }
    const int n = shown++;
    if (n == 0) {
      phases.push_back({Kind::Black, 0});
    } else if (n + 1 < beforeWait) {
      phases.push_back({Kind::FadeIn, n});
    } else if (n + 1 == beforeWait) {
      phases.push_back({Kind::Shown, 0});
    } else {
      phases.push_back({Kind::FadeOut, n + 1 - beforeWait});
    }
  }
  return phases;
}

FadePasses countFadePasses(const std::filesystem::path& ownFile) {
  const HeadlessRun run =
      runHeadless(HeadlessOptions{ownFile.string(), {ScriptedInput::keyWithin(kLongAfterUs, 0, kSpaceBar)}, false});
  if (run.trace.exitCode != 0) {
    failBadInput(inQuotes(ownFile) + ": the show refuses it: \"" + run.trace.consoleText() + "\"");
  }
  FadePasses passes;
  for (const UploadPhase& phase : uploadPhases(run.trace)) {
    if (phase.kind == UploadPhase::Kind::FadeIn) ++passes.fadeIn;
    if (phase.kind == UploadPhase::Kind::FadeOut) ++passes.fadeOut;
  }
  return passes;
}

}  // namespace selfshow::veldran
