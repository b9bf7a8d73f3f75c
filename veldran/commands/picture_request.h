#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "picture/picture_block.h"
#include "veldran/commands/command_line.h"
#include "veldran/files/atomic_writer.h"
#include "veldran/kinds/show_program.h"
#include "veldran/picture_making.h"

namespace selfshow::veldran {

// Where and how a command that writes a picture writes it.
struct PictureOutput {
  std::optional<std::filesystem::path> out;
  std::optional<std::string> target;
  std::optional<std::filesystem::path> program;
  Overwrite overwrite = Overwrite::refuse;
  bool quiet = false;  // no warnings, no line for what was written
};

// The values --target takes, for completion; the default delay, for the help.
[[nodiscard]] std::string kindChoices();
[[nodiscard]] std::string defaultDelay();

// The show settings of a command whose options hold `BlockTrailer show`.
template <typename Options>
inline constexpr Option<Options> kShowSettingOptions[] = {
    {{"--no-fade-in", "", "show the picture at once instead of fading it in (and so\nwithout the rising tone)"},
     [](Options& o, const OptionSpec&, const std::string&) { o.show.fadeInFlag = 0; }},
    {{"--no-fade-out", "", "end at once after the key instead of fading out (and so\nwithout the falling tone)"},
     [](Options& o, const OptionSpec&, const std::string&) { o.show.fadeOutFlag = 0; }},
    {{"--no-tone-in", "", "no rising tone during the fade-in"},
     [](Options& o, const OptionSpec&, const std::string&) { o.show.toneInFlag = 0; }},
    {{"--no-tone-out", "", "no falling tone during the fade-out"},
     [](Options& o, const OptionSpec&, const std::string&) { o.show.toneOutFlag = 0; }},
    {{"--no-tones", "", "neither tone: a silent picture"},
     [](Options& o, const OptionSpec&, const std::string&) { o.show.toneInFlag = o.show.toneOutFlag = 0; }},
    {{"--delay", "MS", "wait after each fade step, 0 to 255 ms", {}, nullptr, false, defaultDelay},
     [](Options& o, const OptionSpec& spec, const std::string& value) {
       o.show.stepDelay = static_cast<std::uint8_t>(wholeNumber(spec, value, 0, 255, "milliseconds"));
     }},
};

// Where a command whose options hold `PictureOutput output` writes its
// picture, and how.
template <typename Options>
inline constexpr Option<Options> kPictureOutputOptions[] = {
    {{"-o", "OUT", "the file to write", "--output", nullptr, true},
     [](Options& o, const OptionSpec&, const std::string& value) { o.output.out = value; }},
    {{"--target", "KIND", "the kind of picture, one of those below", {}, kindChoices},
     [](Options& o, const OptionSpec&, const std::string& value) { o.output.target = value; }},
    {{"--program",
      "FILE",
      "the show program to copy (default: the kind's own,\nbeside veldran, then the installed one)",
      {},
      nullptr,
      true},
     [](Options& o, const OptionSpec&, const std::string& value) { o.output.program = value; }},
    {{"--force", "", "replace OUT if it exists"},
     [](Options& o, const OptionSpec&, const std::string&) { o.output.overwrite = Overwrite::allow; }},
    {{"--quiet", "", "no warnings and no line for each picture written\n(errors are still reported)", "-q"},
     [](Options& o, const OptionSpec&, const std::string&) { o.output.quiet = true; }},
};

// The kind a picture written to `out` is: --target's, else OUT's extension's.
[[nodiscard]] const PictureKind& kindOf(const PictureOutput& output, const std::filesystem::path& out);

// Warns, unless quiet, of what OUT's name will get wrong: a name that reads
// as an image's, a --target that OUT's extension contradicts, a DOS name
// that DOS cannot take.
void warnOfOutName(const PictureOutput& output, const PictureKind& kind, const std::filesystem::path& out);

// Writes `block` as a picture of the program's kind to `out` and says so on
// standard output, unless quiet: its name, kind and size, and how the
// receiver shows it.
void writePicture(const PictureOutput& output, const ShowProgram& program, const PictureBlock& block,
                  const std::filesystem::path& out);

}  // namespace selfshow::veldran
