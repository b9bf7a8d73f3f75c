/*
 * Splits a command's words into options and operands, and holds the checks that option values
 * share. Splitting knows options only by their place in `specs`; parseOptions uses that place to
 * find the function that stores the value. Usage errors are raised while splitting, before any
 * value is interpreted.
 */
#include "veldran/commands/command_line.h"

#include <algorithm>
#include <charconv>

#include "veldran/core/case_folding.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

std::string seeHelp(std::string_view command) { return "; see veldran " + std::string(command) + " --help"; }

}  // namespace

std::optional<SplitLine> splitCommandLine(std::string_view command, std::span<const std::string> args,
                                          std::span<const OptionSpec* const> specs, Operands operands) {
  const std::string commandName(command);
  // Finds an option by name or alias; specs.end() means there is none.
  const auto spelled = [&](const std::string& word) {
    return std::ranges::find_if(specs, [&](const OptionSpec* o) { return o->name == word || o->alias == word; });
  };
  SplitLine line;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-" alone is a file name: standard input.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      // After "--" every word is a file name: one spelled as an option was
      // meant as one far more often than it names a file.
      if (optionsEnded && spelled(arg) != specs.end()) {
        failUsage(arg + " after -- is a file name; give the options before --, or name a file ./" + arg +
                  seeHelp(command));
      }
      line.operands.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --name=VALUE, or a one-letter option with its value joined: -oFILE.
    const bool longOption = arg[1] == '-';
    // Without '=' find gives npos, so substr takes the whole word and `joined` is false.
    // "--delay=50" splits at 7 into "--delay" and "50", "-oFILE" at 2 into "-o" and "FILE".
    const std::size_t nameEnd = longOption ? arg.find('=') : 2;
    const std::string name = arg.substr(0, nameEnd);
    // Words before this one have already been checked, so an earlier mistake is reported instead
    // of the help.
    if (name == kHelpOption.name || name == kHelpOption.alias) return std::nullopt;  // help needs nothing else
    const auto found = spelled(name);
    if (found == specs.end()) failUsage("unknown option " + name + " for " + commandName + seeHelp(command));
    const OptionSpec& spec = **found;
    const std::size_t index = static_cast<std::size_t>(found - specs.begin());
    const bool joined = nameEnd < arg.size();
    // Compares places and not spellings, so an option and its alias count as the same one.
    if (std::ranges::any_of(line.given, [&](const auto& given) { return given.first == index; })) {
      failUsage(name + " is given twice; give it once" + seeHelp(command));
    }
    if (!spec.takesValue()) {
      if (joined) failUsage(name + " takes no value" + seeHelp(command));
      line.given.emplace_back(index, "");
    } else if (joined) {
      // A long option skips its '='; a short one's value starts right after the letter. "--name="
      // passes on an empty value.
      line.given.emplace_back(index, arg.substr(longOption ? nameEnd + 1 : nameEnd));
    } else if (i + 1 < args.size()) {
      // The next word is the value even if it starts with a dash, and ++i keeps the loop from
      // reading it again.
      line.given.emplace_back(index, args[++i]);
    } else {
      failUsage(name + " needs a value" + seeHelp(command));
    }
  }
  if (line.operands.size() < operands.least) {
    failUsage(commandName + " needs " + (operands.most > operands.least ? "at least " : "") +
              std::to_string(operands.least) + " file name" + (operands.least == 1 ? "" : "s") + seeHelp(command));
  }
  if (line.operands.size() > operands.most) {
    // Names the first operand too many; the index is valid because size exceeds `most`.
    failUsage("unexpected argument " + line.operands[operands.most] + seeHelp(command));
  }
  return line;
}

std::int64_t wholeNumber(const OptionSpec& option, const std::string& value, std::int64_t lowest, std::int64_t highest,
                         std::string_view unit) {
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
  // The parse must end at the value's last character, so "12ms" is refused. An empty value or one
  // too big for 64 bits sets `error`.
  if (error != std::errc{} || end != value.data() + value.size() || number < lowest || number > highest) {
    failBadInput(std::string(option.name) + " takes a whole number" + (unit.empty() ? "" : " of " + std::string(unit)) +
                 " from " + std::to_string(lowest) + " to " + std::to_string(highest) + ", not '" + value + "'");
  }
  return number;
}

void requireExtension(const std::filesystem::path& out, const OptionSpec& option, std::string_view extension,
                      std::string_view format) {
  // Only the given extension is lowered, so `extension` must come in lower case with its dot:
  // "A.PNG" passes for ".png".
  const std::string given = lowerCase(out.extension().string());
  if (given.empty() || given == extension) return;
  failBadInput(std::string(option.name) + " is written as " + std::string(format) + ": give it a name ending in " +
               std::string(extension) + ", not " + inQuotes(out));
}

}  // namespace selfshow::veldran
