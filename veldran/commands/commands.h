#pragma once

#include <cstdio>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "veldran/commands/command_line.h"

namespace selfshow::veldran {

// A command of veldran: what it takes and its help, and what it does. Its
// help is made from these, so that it names exactly the options the command
// takes.
struct Command {
  std::string_view name;
  std::string_view synopsis;  // after "veldran ": "info FILE"
  std::string_view summary;   // its line in veldran's help
  std::string_view about;     // its help's text after the usage line
  std::span<const OptionGroup> options;
  std::string_view notes;  // its help's text after the options
  Operands operands;
  // Runs it with the checked arguments and returns the exit code; failures
  // are thrown as VeldranError.
  int (*run)(const Arguments& args);
};

extern const Command kMakeCommand;
extern const Command kInfoCommand;
extern const Command kExtractCommand;
extern const Command kDemoCommand;
extern const Command kPreviewCommand;

// Runs `work` inside veldran's one error boundary: a failure becomes one
// line "veldran: ..." on standard error and the exit code it carries; and
// what was written to standard output must have been written.
[[nodiscard]] int withErrorsReported(const std::function<int()>& work);

// `command` with the arguments after its name: its help if they ask for it,
// else its work; failures are thrown.
[[nodiscard]] int runCommandThrowing(const Command& command, std::span<const std::string> args);
// The same inside the error boundary: what veldran COMMAND ... does.
[[nodiscard]] int runCommand(const Command& command, std::span<const std::string> args);

// What every command's help ends with.
extern const std::string_view kExitCodesHelp;

// veldran's own help: what it is and `commands`, each with its summary.
void printHelp(std::span<const Command* const> commands, std::FILE* to);
// One command's help, made from its table.
void printCommandHelp(const Command& command, std::FILE* to);

}  // namespace selfshow::veldran
