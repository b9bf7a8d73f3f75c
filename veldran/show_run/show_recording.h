#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "veldran/show_run/show_passes.h"

namespace selfshow::veldran {

// When the one key of the show is pressed. A key pressed before the show
// waits for it stays in the keyboard buffer, and the wait ends as soon as it
// begins, as on the real machine. The picture stays up waiting for the key at
// most `holdMs`: a key pressed later than that, or none given, comes `holdMs`
// after the wait began.
struct KeyTiming {
  std::optional<std::int64_t> keyAtMs;
  std::int64_t holdMs = 2000;
};

// The key the preview presses: the space bar.
inline constexpr std::uint16_t kPreviewKey = 0x3920;

// What made one DAC load of the run, and the highest byte it sent.
struct UploadStep {
  using Kind = UploadPhase::Kind;
  Kind kind = Kind::ModeDefaults;
  int pass = 0;         // 1, 2, ... within its fade; 0 outside the fades
  int highestSent = 0;  // the highest byte sent, before the DAC keeps its low 6 bits (the BIOS's: as loaded)
};

// When an event of the trace happened, in show time.
[[nodiscard]] inline std::int64_t eventTimeUs(const TraceEvent& event) {
  return std::visit([](const auto& e) { return e.atUs; }, event);
}

// One run of the show on the headless host, with what the trace alone does
// not say: which step made each upload, and when the run ended.
struct ShowRecording {
  Trace trace;
  std::vector<UploadStep> uploads;  // one for each trace::DacUpload, in order
  std::int64_t endUs = 0;

  [[nodiscard]] bool refused() const { return trace.exitCode != 0; }
};

// Runs the show in `path`, the own file of a picture, once, pressing the key
// as `timing` says. A file the show refuses comes back refused(), with the
// show's message in its trace's console text.
[[nodiscard]] ShowRecording recordShow(const std::string& path, KeyTiming timing);

// Which step made each DAC load of `trace` (uploadPhases), and the highest
// byte it sent, as the run recorded it.
[[nodiscard]] std::vector<UploadStep> uploadSteps(const Trace& trace);

}  // namespace selfshow::veldran
