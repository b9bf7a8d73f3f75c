#pragma once

#include <initializer_list>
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
// `--name VALUE` or `--name=VALUE`).
struct OptionSpec {
  std::string_view name;  // with its dashes: "--delay", "-o"
  bool takesValue = false;
  std::string_view alias = {};  // another spelling: "--output" for "-o"
};

// One command's arguments, checked against its options: unknown options,
// missing values and the wrong number of operands are usage errors.
class Arguments {
 public:
  using OptionGroups = std::initializer_list<std::span<const OptionSpec>>;
  Arguments(std::string_view command, std::span<const std::string> args, OptionGroups options, std::size_t operands);

  [[nodiscard]] bool has(std::string_view name) const { return switches_.contains(std::string(name)); }
  [[nodiscard]] std::optional<std::string> value(std::string_view name) const;
  // The value of an option every use of the command must give.
  [[nodiscard]] std::string required(std::string_view name) const;
  [[nodiscard]] const std::string& operand(std::size_t i) const { return operands_.at(i); }
  [[nodiscard]] bool wantsHelp() const { return has("--help"); }

 private:
  std::string command_;
  std::set<std::string> switches_;
  std::map<std::string, std::string> values_;
  std::vector<std::string> operands_;
};

// The show settings every command that writes a picture takes.
inline constexpr OptionSpec kShowSettingOptions[] = {
    {"--no-fade-in"}, {"--no-fade-out"}, {"--tone-in"}, {"--tone-out"}, {"--tones"}, {"--no-tones"}, {"--delay", true},
};

// What a command that writes a picture takes besides.
inline constexpr OptionSpec kPictureOptions[] = {
    {"-o", true, "--output"}, {"--fit", true}, {"--dither", true}, {"--target", true}, {"--program", true}, {"--force"},
};

// The trailer the show settings ask for, from `defaults`. A delay outside
// 0 to 255 or not a number is a bad option value.
[[nodiscard]] BlockTrailer showSettings(const Arguments& args, BlockTrailer defaults);
[[nodiscard]] Fit fitOption(const Arguments& args);
[[nodiscard]] float ditherOption(const Arguments& args);

}  // namespace selfshow::veldran
