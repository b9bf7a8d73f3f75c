#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace selfshow::veldran {

// How an option is written and described: a switch, or one that takes a
// value (given as `--name VALUE`, `--name=VALUE`, or for a one-letter one
// `-nVALUE`). The help, the completion and the man page's check all read
// these.
struct OptionSpec {
  std::string_view name;        // with its dashes: "--delay", "-o"
  std::string_view valueName;   // what its value is, in the help: "MS"; empty for a switch
  std::string_view help;        // its lines in the help, "\n" between them
  std::string_view alias = {};  // another spelling: "--output" for "-o"
  // The values it takes, space-separated, as completion offers them.
  std::string (*choices)() = nullptr;
  bool takesFile = false;  // its value is a file's name
  // Its default, which the help gives after its text; none for a switch, or
  // where the text says it.
  std::string (*shownDefault)() = nullptr;
  [[nodiscard]] constexpr bool takesValue() const { return !valueName.empty(); }
};

// One option of a command whose options are an `Options`: how it is written,
// and what it stores there. Its entry in the command's table is the only
// place that knows its name: the command reads the field, never the name,
// and a field no table of the command fills is not there to read.
template <typename Options>
struct Option {
  OptionSpec spec;
  // Stores the option's value (empty for a switch); `spec` names the option
  // in the message of a bad value, which this throws.
  void (*take)(Options& options, const OptionSpec& spec, const std::string& value);
};

// Options under a heading of the help.
template <typename Options>
struct OptionGroup {
  std::string_view title;  // "Show settings"
  std::span<const Option<Options>> options;
};

// A command's options as the help and the completion list them.
struct OptionHeading {
  std::string_view title;
  std::vector<const OptionSpec*> options;
};

// How many file names a command takes besides its options.
struct Operands {
  std::size_t least = 0;
  std::size_t most = 0;
};

// What every command's options hold besides their own: the file names.
struct CommandLine {
  std::vector<std::string> operands;
};

// The option every command takes.
inline constexpr OptionSpec kHelpOption{"--help", "", "this help", "-h"};

// A command line split by a command's options: each option given (its place
// in `specs` and its value) in the order given, and the operands. Unknown
// options, missing values, an option given twice and the wrong number of
// operands are usage errors. Nothing if it asks for help.
struct SplitLine {
  std::vector<std::pair<std::size_t, std::string>> given;
  std::vector<std::string> operands;
};
[[nodiscard]] std::optional<SplitLine> splitCommandLine(std::string_view command, std::span<const std::string> args,
                                                        std::span<const OptionSpec* const> specs, Operands operands);

// A command's options filled once from its command line by its table; nothing
// if the command line asks for help.
template <typename Options>
[[nodiscard]] std::optional<Options> parseOptions(std::string_view command, std::span<const std::string> args,
                                                  std::span<const OptionGroup<Options>> groups, Operands operands) {
  std::vector<const OptionSpec*> specs;
  std::vector<const Option<Options>*> options;
  for (const OptionGroup<Options>& group : groups) {
    for (const Option<Options>& option : group.options) {
      specs.push_back(&option.spec);
      options.push_back(&option);
    }
  }
  auto line = splitCommandLine(command, args, specs, operands);
  if (!line) return std::nullopt;
  Options filled;
  filled.operands = std::move(line->operands);
  for (const auto& [index, value] : line->given) options[index]->take(filled, *specs[index], value);
  return filled;
}

template <typename Options>
[[nodiscard]] std::vector<OptionHeading> headingsOf(std::span<const OptionGroup<Options>> groups) {
  std::vector<OptionHeading> headings;
  for (const OptionGroup<Options>& group : groups) {
    OptionHeading& heading = headings.emplace_back(OptionHeading{group.title, {}});
    for (const Option<Options>& option : group.options) heading.options.push_back(&option.spec);
  }
  return headings;
}

// An option's value as a whole number from `lowest` to `highest`, in `unit`
// ("milliseconds"; empty for a plain number); a value that is not one is a
// bad option value.
[[nodiscard]] std::int64_t wholeNumber(const OptionSpec& option, const std::string& value, std::int64_t lowest,
                                       std::int64_t highest, std::string_view unit);

// Refuses an output named for another format than the one it is written
// in: its extension must be `extension` (".png", in any case), or none.
void requireExtension(const std::filesystem::path& out, const OptionSpec& option, std::string_view extension,
                      std::string_view format);

}  // namespace selfshow::veldran
