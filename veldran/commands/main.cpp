// veldran: the authoring tool. Dispatches to the command named first; every
// failure ends as one line "veldran: ..." on standard error.

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "veldran/commands/commands.h"
#include "veldran/veldran_error.h"

namespace {

using namespace selfshow::veldran;

constexpr std::array<const Command*, 5> kCommands{&kMakeCommand, &kInfoCommand, &kExtractCommand, &kDemoCommand,
                                                  &kPreviewCommand};

const Command* commandNamed(std::string_view name) {
  const auto it = std::ranges::find(kCommands, name, &Command::name);
  return it == kCommands.end() ? nullptr : *it;
}

// How many single-letter edits (insert, delete, change, swap two
// neighbours) turn `a` into `b`.
std::size_t editDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

[[noreturn]] void failUnknownCommand(std::string_view name) {
  std::string message = "unknown command '" + std::string(name) + "'";
  const auto distance = [&](const Command* c) { return editDistance(name, c->name); };
  const Command* nearest = *std::ranges::min_element(kCommands, {}, distance);
  if (distance(nearest) <= 2) message += " (did you mean '" + std::string(nearest->name) + "'?)";
  failUsage(message + "; see veldran --help");
}

// Each option of `command`, its help option last.
template <typename Each>
void forEachOption(const Command& command, const Each& each) {
  for (const OptionHeading& heading : command.options()) {
    for (const OptionSpec* option : heading.options) each(*option);
  }
  each(kHelpOption);
}

// What the bash completion offers, from the commands' own tables, one word a
// line:
//   --complete                   the commands
//   --complete COMMAND           its options
//   --complete COMMAND OPTION    the values OPTION takes (none listed: any
//                                number); exit code 1 where a file name may
//                                come next: OPTION's value, or an operand
int complete(std::span<const std::string> words) {
  std::string out;
  const Command* command = words.empty() ? nullptr : commandNamed(words[0]);
  if (words.empty() || (words[0] == "help" && words.size() == 1)) {
    for (const Command* each : kCommands) out += std::string(each->name) + "\n";
    if (words.empty()) out += "help\n--help\n--version\n";
  } else if (command != nullptr && words.size() == 1) {
    forEachOption(*command, [&](const OptionSpec& o) {
      out += std::string(o.name) + "\n";
      if (!o.alias.empty()) out += std::string(o.alias) + "\n";
    });
  } else if (command != nullptr) {
    bool fileNext = true;
    forEachOption(*command, [&](const OptionSpec& o) {
      if (words[1] != o.name && words[1] != o.alias) return;
      fileNext = !o.takesValue() || o.takesFile;
      if (o.choices == nullptr) return;
      for (const char c : o.choices()) out += c == ' ' ? '\n' : c;
      out += '\n';
    });
    if (fileNext) return kExitBadInput;
  } else {
    return kExitBadInput;
  }
  std::fputs(out.c_str(), stdout);
  return kExitOk;
}

int dispatch(int argc, char** argv) {
  if (argc < 2) {
    printHelp(kCommands, stderr);
    return kExitUsage;
  }
  const std::string_view name = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (name == "--help" || name == "-h" || (name == "help" && args.empty())) {
    printHelp(kCommands, stdout);
    std::fputs(kExitCodesHelp.data(), stdout);
    return kExitOk;
  }
  if (name == "--version" || name == "-V") {
    std::puts("veldran " VELDRAN_VERSION);
    return kExitOk;
  }
  if (name == "--complete") return complete(args);
  const bool help = name == "help";
  const std::string_view commandName = help ? std::string_view(args[0]) : name;
  const Command* command = commandNamed(commandName);
  if (command == nullptr) failUnknownCommand(commandName);
  if (help) {
    printCommandHelp(*command, stdout);
    return kExitOk;
  }
  return command->run(*command, args);
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe on standard output or error (veldran info | head) fails
  // the write, which the exit code reports, instead of killing veldran.
  std::signal(SIGPIPE, SIG_IGN);
  return withErrorsReported([&] { return dispatch(argc, argv); });
}
