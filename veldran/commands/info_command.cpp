/*
 * Describes self-showing pictures on standard output. info() sends each path to describe(), which
 * reads the file, checks its block and counts its fade passes, then prints labelled lines through
 * small formatting helpers. One file's failure goes up to the caller, while several files each get
 * their own error boundary, so that one bad file does not stop the rest.
 */
#include <algorithm>
#include <cstdio>
#include <limits>
#include <string>

#include "veldran/commands/commands.h"
#include "veldran/kinds/self_showing_file.h"
#include "veldran/show_run/block_checks.h"
#include "veldran/show_run/show_passes.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

struct InfoOptions : CommandLine {
  bool verbose = false;
};

// The line break in the help is placed by hand; optionLine indents what follows it to the help
// column.
constexpr Option<InfoOptions> kInfoOptionList[] = {
    {{"--verbose", "", "also what a page holds inside it, and every rule of the\npicture's block, kept or broken",
      "-v"},
     [](InfoOptions& o, const OptionSpec&, const std::string&) { o.verbose = true; }},
};
constexpr OptionGroup<InfoOptions> kInfoOptions[] = {{"Options", kInfoOptionList}};

// Labels are padded to 14 characters so that the values line up; a longer label would push its
// value to the right.
void line(std::string_view label, const std::string& value) {
  std::printf("%-14s %s\n", std::string(label).c_str(), value.c_str());
}

// Any value but 0 counts as on, and one other than 1 is also shown as stored: 7 gives "on (stored
// as 7)".
std::string flag(std::uint8_t value) {
  if (value == 0) return "off";
  if (value == 1) return "on";
  return "on (stored as " + std::to_string(value) + ")";
}

// A tone sounds only during its fade.
std::string tone(std::uint8_t toneFlag, std::uint8_t fadeFlag, std::string_view fade) {
  // A tone that is set while its fade is off is reported as on but silent, so that the stored
  // setting and its effect both show.
  if (toneFlag != 0 && fadeFlag == 0)
    return flag(toneFlag) + ", but silent: it sounds only in the " + std::string(fade);
  return flag(toneFlag);
}

// "1 pixel", "2 pixels": `one` and `many` are the noun's two forms.
std::string count(int n, std::string_view one, std::string_view many) {
  return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

// The time is passes times delay: 64 passes at 10 ms give "64 passes × 10 ms = 640 ms". With no
// passes it is "none", whatever the delay.
std::string fade(int passes, int stepDelayMs) {
  if (passes == 0) return "none";
  return std::to_string(passes) + " passes × " + std::to_string(stepDelayMs) +
         " ms = " + std::to_string(passes * stepDelayMs) + " ms";
}

// The rules of the block that a picture breaks (`every`: all of them, each
// with its count), in plain words, with what the show does then.
void blockRules(const BlockChecks& checks, bool every) {
  // The texts are built for zero counts too, since `every` prints them as well; count() then uses
  // the plural, as in "0 pixels".
  const struct {
    int count;
    std::string text;
  } rules[] = {
      {checks.paletteBytesAbove63,
       count(checks.paletteBytesAbove63, "colour level", "colour levels") +
           " too high for the display (shown as another colour, and\n    the fades run longer)"},
      {checks.pixelsOfColour255, count(checks.pixelsOfColour255, "pixel", "pixels") +
                                     " of a colour the show never sets (shown in a leftover colour)"},
      {checks.nonZeroOffscreenBytes,
       count(checks.nonZeroOffscreenBytes, "off-screen byte", "off-screen bytes") + " not zero (never shown)"},
      {checks.flagsNotZeroOrOne,
       count(checks.flagsNotZeroOrOne, "setting", "settings") + " stored as neither 0 (off) nor 1 (on), taken as on"},
  };
  for (const auto& rule : rules) {
    if (every || rule.count != 0) std::printf("  %s\n", rule.text.c_str());
  }
}

// Everything that reads or checks the file comes before the first printed line, so a file refused
// there leaves no partial description.
void describe(const std::filesystem::path& path, bool verbose) {
  const SelfShowingFile file = readSelfShowingFile(path);
  const BlockTrailer& t = file.block.trailer;
  const BlockChecks checks = checkBlock(file.block);
  // The ShowableFile is a temporary, destroyed at the end of this statement, so its path has to be
  // used within this call.
  const FadePasses passes = countFadePasses(ShowableFile(path, file).path());

  line("file", path.string());
  line("kind", std::string(file.kind->name) + " picture");
  line("runs on", std::string(file.kind->runsOn));
  line("size", std::to_string(file.fileSize) + " bytes");
  const std::string picture = "the picture (" + std::to_string(kBlockSize) + " bytes)";
  // An empty ownFile means the picture follows the show program directly. Otherwise a page holds
  // the file, and its inner layout is printed only with --verbose.
  if (file.ownFile.empty()) {
    line("show program", std::to_string(file.leadingPartLength) + " bytes, then " + picture);
  } else if (verbose) {
    line("page holds", "the file its show reads, " + std::to_string(file.ownFileSize) + " bytes: a " +
                           std::to_string(file.leadingPartLength) + "-byte mark, then " + picture);
  }
  line("fade in", flag(t.fadeInFlag));
  line("fade out", flag(t.fadeOutFlag));
  line("tone in", tone(t.toneInFlag, t.fadeInFlag, "fade-in"));
  line("tone out", tone(t.toneOutFlag, t.fadeOutFlag, "fade-out"));
  line("step delay", std::to_string(t.stepDelay) + " ms");
  line("colours", std::to_string(checks.paletteEntriesInUse) + " in use");
  line("shows as made", checks.followWriterRules() ? "yes" : "no: the show displays some of it otherwise");
  // Without --verbose only the broken rules are listed, as the detail behind a "no" on the line
  // above.
  blockRules(checks, verbose);
  line("fade-in time", fade(passes.fadeIn, t.stepDelay));
  line("fade-out time", fade(passes.fadeOut, t.stepDelay));
}

int info(const InfoOptions& options) {
  // A single file needs no boundary of its own: its exception reaches the one in main, which
  // reports it and sets the exit code.
  if (options.operands.size() == 1) {
    describe(options.operands.front(), options.verbose);
    return kExitOk;
  }
  // Of several, each is described or refused on its own, a blank line between.
  int worst = kExitOk;
  bool first = true;
  for (const std::string& path : options.operands) {
    if (!first) std::puts("");
    first = false;
    // The boundary turns a failure into its exit code, and the loop goes on. Taking the maximum
    // relies on worse outcomes having higher codes: 0, 1, 0 ends as 1.
    worst = std::max(worst, withErrorsReported([&] {
                       describe(path, options.verbose);
                       return kExitOk;
                     }));
  }
  return worst;
}

}  // namespace

// The lower operand bound of 1 matters to info(): with no paths its loop would do nothing and
// return success.
const Command kInfoCommand{"info",
                           "info FILE... [--verbose]",
                           "what a self-showing picture holds, of any kind",
                           R"(What a self-showing picture (of any kind) holds: its kind, its size, the
show settings, whether the show displays it as it was made, and how long its
fades take, as the show itself runs them. A file that is not a picture is
refused; of several files, each is described or refused on its own, and the
exit code is the worst of them.
)",
                           [] { return std::string(); },
                           {1, std::numeric_limits<std::size_t>::max()},
                           optionsOf<InfoOptions, kInfoOptions>,
                           runWith<InfoOptions, kInfoOptions, info>};

}  // namespace selfshow::veldran
