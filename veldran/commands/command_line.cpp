/*
 * Sorts a command's raw arguments into switches, values and operands in one pass, then reads typed
 * settings out of them. The constructor matches each option against the tables and stores it under
 * its table name, whichever spelling was typed; the functions after it look options up by that
 * name. Values stay text until one of those functions asks for them, so a bad number is reported
 * only then.
 */
#include "veldran/commands/command_line.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// The result points into the caller's tables or at kHelpOption itself, which lets the constructor
// recognise help by address. An option without an alias has an empty one, which no name passed
// here can equal, as each has at least two characters.
const OptionSpec* findOption(std::span<const OptionGroup> groups, std::string_view name) {
  if (name == kHelpOption.name || name == kHelpOption.alias) return &kHelpOption;
  for (const OptionGroup& group : groups) {
    const auto it =
        std::ranges::find_if(group.options, [&](const OptionSpec& o) { return o.name == name || o.alias == name; });
    if (it != group.options.end()) return &*it;
  }
  return nullptr;
}

std::string seeHelp(std::string_view command) { return "; see veldran " + std::string(command) + " --help"; }

}  // namespace

Arguments::Arguments(std::string_view command, std::span<const std::string> args, std::span<const OptionGroup> options,
                     Operands operands)
    : command_(command) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // "-" alone is a file name: standard input.
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    // --name=VALUE, or a one-letter option with its value joined: -oFILE.
    const bool longOption = arg[1] == '-';
    // "--delay=20" gives 7, so the value starts at 8; "-oFILE" gives 2, where the value itself
    // starts. A long option without "=" gives npos, which makes substr take it whole and `joined`
    // false.
    const std::size_t nameEnd = longOption ? arg.find('=') : 2;
    const std::string name = arg.substr(0, nameEnd);
    const OptionSpec* spec = findOption(options, name);
    if (spec == nullptr) failUsage("unknown option " + name + " for " + command_ + seeHelp(command_));
    if (spec == &kHelpOption) {
      switches_.insert(std::string(kHelpOption.name));
      return;  // help needs nothing else to be right
    }
    const bool joined = nameEnd < arg.size();
    // Keyed by the table's name, "-o" and "--output" fill the same slot, so giving both counts as
    // giving it twice. A repeated switch does no harm.
    const std::string key(spec->name);
    if (!spec->takesValue()) {
      if (joined) failUsage(name + " takes no value" + seeHelp(command_));
      switches_.insert(key);
      continue;
    }
    if (values_.contains(key)) failUsage(name + " is given twice; give it once" + seeHelp(command_));
    if (joined) {
      values_[key] = arg.substr(longOption ? nameEnd + 1 : nameEnd);
    } else if (i + 1 < args.size()) {
      // The next argument is the value even if it starts with a dash; ++i keeps the loop from
      // reading it again.
      values_[key] = args[++i];
    } else {
      failUsage(name + " needs a value" + seeHelp(command_));
    }
  }
  if (operands_.size() < operands.least) {
    failUsage(command_ + " needs " + (operands.most > operands.least ? "at least " : "") +
              std::to_string(operands.least) + " file name" + (operands.least == 1 ? "" : "s") + seeHelp(command_));
  }
  if (operands_.size() > operands.most) {
    failUsage("unexpected argument " + operands_[operands.most] + seeHelp(command_));
  }
}

std::optional<std::string> Arguments::value(std::string_view name) const {
  const auto it = values_.find(std::string(name));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

// An empty value counts as missing, since it cannot name a file.
std::string Arguments::required(std::string_view name) const {
  auto given = value(name);
  if (!given || given->empty()) failUsage(command_ + " needs " + std::string(name) + " FILE" + seeHelp(command_));
  return *given;
}

std::optional<std::int64_t> Arguments::wholeNumber(std::string_view name, std::int64_t lowest, std::int64_t highest,
                                                   std::string_view unit) const {
  const auto given = value(name);
  if (!given) return std::nullopt;
  std::int64_t number = 0;
  const auto [end, error] = std::from_chars(given->data(), given->data() + given->size(), number);
  // from_chars stops at the first character it cannot use, so "15ms" is caught by the end test;
  // empty text, a leading "+" or space, and a number too big for 64 bits set the error.
  if (error != std::errc{} || end != given->data() + given->size() || number < lowest || number > highest) {
    failBadInput(std::string(name) + " takes a whole number" + (unit.empty() ? "" : " of " + std::string(unit)) +
                 " from " + std::to_string(lowest) + " to " + std::to_string(highest) + ", not '" + *given + "'");
  }
  return number;
}

// `extension` must be lower case with its dot, because only the given name is lowered: "A.PNG"
// matches ".png".
void requireExtension(const std::filesystem::path& out, std::string_view option, std::string_view extension,
                      std::string_view format) {
  std::string given = out.extension().string();
  // tolower is undefined for negative values, which a plain char outside ASCII can have.
  for (char& c : given) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (given.empty() || given == extension) return;
  failBadInput(std::string(option) + " is written as " + std::string(format) + ": give it a name ending in " +
               std::string(extension) + ", not " + inQuotes(out));
}

BlockTrailer showSettings(const Arguments& args, BlockTrailer trailer) {
  if (args.has("--no-fade-in")) trailer.fadeInFlag = 0;
  if (args.has("--no-fade-out")) trailer.fadeOutFlag = 0;
  // Contradictions are refused before any flag is set, so the order on the command line does not
  // matter. Flags no option mentions keep the value they came with.
  if (args.has("--no-tones")) {
    for (const std::string_view tone : {"--tones", "--tone-in", "--tone-out"}) {
      if (args.has(tone)) failUsage("--no-tones and " + std::string(tone) + " contradict each other; give one");
    }
    trailer.toneInFlag = trailer.toneOutFlag = 0;
  }
  if (args.has("--tone-in") || args.has("--tones")) trailer.toneInFlag = 1;
  if (args.has("--tone-out") || args.has("--tones")) trailer.toneOutFlag = 1;
  // The upper bound of 255 is what lets the number fit the trailer's single byte.
  if (const auto ms = args.wholeNumber("--delay", 0, 255, "milliseconds"))
    trailer.stepDelay = static_cast<std::uint8_t>(*ms);
  return trailer;
}

Fit fitOption(const Arguments& args) {
  const std::string fit = args.value("--fit").value_or("contain");
  if (fit == "contain") return Fit::contain;
  if (fit == "cover") return Fit::cover;
  if (fit == "stretch") return Fit::stretch;
  failBadInput("--fit takes contain, cover or stretch, not '" + fit + "'");
}

float ditherOption(const Arguments& args) {
  const auto given = args.value("--dither");
  if (!given) return 1.0f;
  float level = -1;
  const auto [end, error] = std::from_chars(given->data(), given->data() + given->size(), level);
  // Written as a negated range so that "nan", which from_chars accepts, is refused too: both
  // comparisons are false for it.
  if (error != std::errc{} || end != given->data() + given->size() || !(level >= 0 && level <= 1)) {
    failBadInput("--dither takes a level from 0 (none) to 1 (full), not '" + *given + "'");
  }
  return level;
}

}  // namespace selfshow::veldran
