#include <cstdio>
#include <string>

#include "veldran/commands/commands.h"
#include "veldran/kinds/block_checks.h"
#include "veldran/kinds/self_showing_file.h"
#include "veldran/kinds/show_passes.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

void line(std::string_view label, const std::string& value) {
  std::printf("%-14s %s\n", std::string(label).c_str(), value.c_str());
}

std::string flag(std::uint8_t value) {
  if (value == 0) return "off";
  if (value == 1) return "on";
  return "on (stored as " + std::to_string(value) + ")";
}

// "1 pixel", "2 pixels": `one` and `many` are the noun's two forms.
std::string count(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::string fade(int passes, int stepDelayMs) {
  if (passes == 0) return "none";
  return std::to_string(passes) + " passes × " + std::to_string(stepDelayMs) +
         " ms = " + std::to_string(passes * stepDelayMs) + " ms";
}

int info(const Arguments& args) {
  const SelfShowingFile file = readSelfShowingFile(args.operand(0));
  const BlockTrailer& t = file.block.trailer;
  const BlockChecks checks = checkBlock(file.block);
  const FadePasses passes = countFadePasses(ShowableFile(args.operand(0), file).path());

  line("file", args.operand(0));
  line("kind", std::string(file.kind->name) + " picture");
  line("size", std::to_string(file.fileSize) + " bytes");
  line("leading part", std::to_string(file.leadingPartLength) + " bytes (the show program)");
  line("fade in", flag(t.fadeInFlag));
  line("fade out", flag(t.fadeOutFlag));
  line("tone in", flag(t.toneInFlag));
  line("tone out", flag(t.toneOutFlag));
  line("step delay", std::to_string(t.stepDelay) + " ms");
  line("colours", count(checks.paletteEntriesInUse, "palette entry", "palette entries") + " in use");
  line("writer rules", checks.followWriterRules() ? "followed" : "broken");
  for (const std::string& rule :
       {count(checks.paletteBytesAbove63, "palette byte", "palette bytes") + " above 63 in entries 0 to 254",
        count(checks.pixelsOfColour255, "pixel", "pixels") + " of colour 255",
        count(checks.nonZeroOffscreenBytes, "non-zero off-screen byte", "non-zero off-screen bytes"),
        count(checks.flagsNotZeroOrOne, "flag", "flags") + " stored as neither 0 nor 1"}) {
    std::printf("  %s\n", rule.c_str());
  }
  line("fade-in time", fade(passes.fadeIn, t.stepDelay));
  line("fade-out time", fade(passes.fadeOut, t.stepDelay));
  return kExitOk;
}

}  // namespace

const Command kInfoCommand{"info",
                           "info FILE",
                           "what a self-showing picture holds, of any kind",
                           R"(What a self-showing picture (of any kind) holds: its kind, its sizes, the
show settings, whether the show displays it as it was made, and how long its
fades take, as the show itself runs them. A file that is not a picture is
refused.
)",
                           {},
                           "",
                           {1, 1},
                           info};

}  // namespace selfshow::veldran
