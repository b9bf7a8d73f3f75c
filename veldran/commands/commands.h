#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "veldran/commands/command_line.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

// A command of veldran: what it takes and its help, and what it does. Its
// help is made from these, so that it names exactly the options the command
// takes.
struct Command {
  std::string_view name;
  std::string_view synopsis;  // after "veldran ": "info FILE"
  std::string_view summary;   // its line in veldran's help
  std::string_view about;     // its help's text after the usage line
  std::string (*notes)();     // its help's text after the options
  Operands operands;
  // Its options, as the help and the completion list them.
  std::vector<OptionHeading> (*options)();
  // Fills its options from the arguments after its name and runs it; returns
  // the exit code. Failures are thrown as VeldranError.
  int (*run)(const Command& command, std::span<const std::string> args);
};

// One command's help, made from its table.
void printCommandHelp(const Command& command, std::FILE* to);

// What a command with the options `Options`, filled by the table `kGroups`,
// lists and runs: `kWork` with the options, or the help where they ask for it.
template <typename Options, const auto& kGroups>
std::vector<OptionHeading> optionsOf() {
  return headingsOf(std::span<const OptionGroup<Options>>(kGroups));
}
template <typename Options, const auto& kGroups, int (*kWork)(const Options&)>
int runWith(const Command& command, std::span<const std::string> args) {
  const auto options =
      parseOptions(command.name, args, std::span<const OptionGroup<Options>>(kGroups), command.operands);
  if (!options) {
    printCommandHelp(command, stdout);
    return kExitOk;
  }
  return kWork(*options);
}

extern const Command kMakeCommand;
extern const Command kInfoCommand;
extern const Command kExtractCommand;
extern const Command kDemoCommand;
extern const Command kPreviewCommand;

// Runs `work` inside veldran's one error boundary: a failure becomes one
// line "veldran: ..." on standard error and the exit code it carries; and
// what was written to standard output must have been written.
[[nodiscard]] int withErrorsReported(const std::function<int()>& work);

// `text` broken into lines of at most 79 columns at its spaces, for the help.
[[nodiscard]] std::string wrapped(std::string_view text);

// What every command's help ends with.
extern const std::string_view kExitCodesHelp;

// veldran's own help: what it is and `commands`, each with its summary.
void printHelp(std::span<const Command* const> commands, std::FILE* to);

}  // namespace selfshow::veldran
