#include <cstdio>
#include <string>

#include "veldran/commands/commands.h"
#include "veldran/kinds/self_showing_file.h"
#include "veldran/show_run/block_checks.h"
#include "veldran/show_run/show_passes.h"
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
  line("runs on", std::string(file.kind->runsOn));
  const std::string picture = "the picture (" + std::to_string(kBlockSize) + " bytes)";
  line("size", std::to_string(file.fileSize) + " bytes");
  if (file.ownFile.empty()) {
    line("show program", std::to_string(file.leadingPartLength) + " bytes, then " + picture);
  } else {
    line("page holds", "the file its show reads, " + std::to_string(file.ownFileSize) + " bytes: a " +
                           std::to_string(file.leadingPartLength) + "-byte mark, then " + picture);
  }
  line("fade in", flag(t.fadeInFlag));
  line("fade out", flag(t.fadeOutFlag));
  line("tone in", flag(t.toneInFlag));
  line("tone out", flag(t.toneOutFlag));
  line("step delay", std::to_string(t.stepDelay) + " ms");
  line("colours", count(checks.paletteEntriesInUse, "palette entry", "palette entries") + " in use");
  line("shows as made", checks.followWriterRules() ? "yes" : "no: the show displays some of it otherwise");
  for (const std::string& rule :
       {count(checks.paletteBytesAbove63, "colour level", "colour levels") +
            " beyond the display's 0 to 63 (shown wrapped round, and the fades stretched)",
        count(checks.pixelsOfColour255, "pixel", "pixels") +
            " of colour 255, which the show never sets (they show in a leftover colour)",
        count(checks.nonZeroOffscreenBytes, "stray byte", "stray bytes") +
            " after the image (never shown; a picture has zeros there)",
        count(checks.flagsNotZeroOrOne, "setting", "settings") + " stored as neither 0 (off) nor 1 (on)"}) {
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
