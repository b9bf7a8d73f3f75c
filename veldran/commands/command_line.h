#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "picture/picture_block.h"
#include "veldran/fit/vga_geometry.h"

namespace selfshow::veldran {

// An option a command takes: a switch, or one that takes a value (given as
// `--name VALUE`, `--name=VALUE`, or for a one-letter one `-nVALUE`). The
// help, the completion and the man page's check all read these.
struct OptionSpec {
  std::string_view name;        // with its dashes: "--delay", "-o"
  std::string_view valueName;   // what its value is, in the help: "MS"; empty for a switch
  std::string_view help;        // its lines in the help, "\n" between them
  std::string_view alias = {};  // another spelling: "--output" for "-o"
  // The values it takes, space-separated, as completion offers them.
  std::string (*choices)() = nullptr;
  bool takesFile = false;  // its value is a file's name
  [[nodiscard]] constexpr bool takesValue() const { return !valueName.empty(); }
};

// Options under a heading of the help.
struct OptionGroup {
  std::string_view title;  // "Show settings"
  std::span<const OptionSpec> options;
};

// How many file names a command takes besides its options.
struct Operands {
  std::size_t least = 0;
  std::size_t most = 0;
};

// One command's arguments, checked against its options: unknown options,
// missing values and the wrong number of operands are usage errors.
class Arguments {
 public:
  Arguments(std::string_view command, std::span<const std::string> args, std::span<const OptionGroup> options,
            Operands operands);

  [[nodiscard]] bool has(std::string_view name) const { return switches_.contains(std::string(name)); }
  [[nodiscard]] std::optional<std::string> value(std::string_view name) const;
  // The value of an option every use of the command must give.
  [[nodiscard]] std::string required(std::string_view name) const;
  [[nodiscard]] const std::vector<std::string>& operands() const { return operands_; }
  [[nodiscard]] const std::string& operand(std::size_t i) const { return operands_.at(i); }
  [[nodiscard]] bool wantsHelp() const { return has("--help"); }
  [[nodiscard]] const std::string& command() const { return command_; }

  // The option's value as a whole number from `lowest` to `highest`, in
  // `unit` ("milliseconds"; empty for a plain number); a value that is not
  // one is a bad option value.
  [[nodiscard]] std::optional<std::int64_t> wholeNumber(std::string_view name, std::int64_t lowest,
                                                        std::int64_t highest, std::string_view unit) const;

 private:
  std::string command_;
  std::set<std::string> switches_;
  std::map<std::string, std::string> values_;
  std::vector<std::string> operands_;
};

// The option every command takes.
inline constexpr OptionSpec kHelpOption{"--help", "", "this help", "-h"};

// The show settings every command that writes a picture takes.
inline constexpr OptionSpec kShowSettingOptions[] = {
    {"--no-fade-in", "", "show the picture at once instead of fading it in"},
    {"--no-fade-out", "", "end at once after the key instead of fading out"},
    {"--tone-in", "", "a rising tone during the fade-in"},
    {"--tone-out", "", "a falling tone during the fade-out"},
    {"--tones", "", "both tones (the demo has them already)"},
    {"--no-tones", "", "neither tone"},
    {"--delay", "MS", "wait after each fade step, 0 to 255 ms (default 15)"},
};

// Refuses an output named for another format than the one it is written
// in: its extension must be `extension` (".png", in any case), or none.
void requireExtension(const std::filesystem::path& out, std::string_view option, std::string_view extension,
                      std::string_view format);

// The trailer the show settings ask for, from `defaults`. A delay outside
// 0 to 255 or not a number is a bad option value.
[[nodiscard]] BlockTrailer showSettings(const Arguments& args, BlockTrailer defaults);
[[nodiscard]] Fit fitOption(const Arguments& args);
[[nodiscard]] float ditherOption(const Arguments& args);

}  // namespace selfshow::veldran
