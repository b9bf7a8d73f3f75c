#include "veldran/kinds/show_passes.h"

#include <string>

#include "hosts/headless/headless_host.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// An hour of show time: past the longest fade-in (64 passes of 255 ms).
constexpr std::int64_t kKeyAtUs = 3'600'000'000;
constexpr std::uint16_t kSpaceBar = 0x3920;

}  // namespace

FadePasses countFadePasses(const std::filesystem::path& ownFile) {
  const HeadlessRun run =
      runHeadless(HeadlessOptions{ownFile.string(), {ScriptedInput::key(kKeyAtUs, kSpaceBar)}, false});
  if (run.trace.exitCode != 0) {
    failBadInput(ownFile.string() + ": the show refuses it: \"" + run.trace.consoleText() + "\"");
  }
  int beforeKey = 0;
  FadePasses passes;
  for (const auto& upload : run.trace.all<trace::DacUpload>()) {
    if (upload.count == Dac::kRegisters) continue;  // the BIOS's own colours at the mode switch
    if (upload.atUs < kKeyAtUs) {
      ++beforeKey;
    } else {
      ++passes.fadeOut;
    }
  }
  // Before the key: the black palette, the fade-in's passes, the palette once more.
  passes.fadeIn = beforeKey - 2;
  return passes;
}

}  // namespace selfshow::veldran
