#include "veldran/commands/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

const OptionSpec* findOption(Arguments::OptionGroups groups, std::string_view name) {
  for (const auto group : groups) {
    const auto it = std::ranges::find_if(group, [&](const OptionSpec& o) { return o.name == name || o.alias == name; });
    if (it != group.end()) return &*it;
  }
  return nullptr;
}

std::string seeHelp(std::string_view command) { return "; see veldran " + std::string(command) + " --help"; }

}  // namespace

Arguments::Arguments(std::string_view command, std::span<const std::string> args, OptionGroups options,
                     std::size_t operands)
    : command_(command) {
  bool optionsEnded = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
      operands_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (arg == "--help" || arg == "-h") {
      switches_.insert("--help");
      return;  // help needs nothing else to be right
    }
    const std::size_t equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const OptionSpec* spec = findOption(options, name);
    if (spec == nullptr) failUsage("unknown option " + name + " for " + command_ + seeHelp(command_));
    const std::string key(spec->name);
    if (!spec->takesValue) {
      if (equals != std::string::npos) failUsage(name + " takes no value" + seeHelp(command_));
      switches_.insert(key);
    } else {
      if (values_.contains(key)) failUsage(name + " is given twice; give it once" + seeHelp(command_));
      if (equals != std::string::npos) {
        values_[key] = arg.substr(equals + 1);
      } else if (i + 1 < args.size()) {
        values_[key] = args[++i];
      } else {
        failUsage(name + " needs a value" + seeHelp(command_));
      }
    }
  }
  if (operands_.size() < operands)
    failUsage(command_ + " needs " + std::to_string(operands) + " file name" + (operands == 1 ? "" : "s") +
              seeHelp(command_));
  if (operands_.size() > operands) failUsage("unexpected argument " + operands_[operands] + seeHelp(command_));
}

std::optional<std::string> Arguments::value(std::string_view name) const {
  const auto it = values_.find(std::string(name));
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::string Arguments::required(std::string_view name) const {
  auto given = value(name);
  if (!given || given->empty()) failUsage(command_ + " needs " + std::string(name) + " FILE" + seeHelp(command_));
  return *given;
}

BlockTrailer showSettings(const Arguments& args, BlockTrailer trailer) {
  if (args.has("--no-fade-in")) trailer.fadeInFlag = 0;
  if (args.has("--no-fade-out")) trailer.fadeOutFlag = 0;
  if (args.has("--no-tones")) {
    for (const std::string_view tone : {"--tones", "--tone-in", "--tone-out"}) {
      if (args.has(tone)) failUsage("--no-tones and " + std::string(tone) + " contradict each other; give one");
    }
    trailer.toneInFlag = trailer.toneOutFlag = 0;
  }
  if (args.has("--tone-in") || args.has("--tones")) trailer.toneInFlag = 1;
  if (args.has("--tone-out") || args.has("--tones")) trailer.toneOutFlag = 1;
  if (const auto delay = args.value("--delay")) {
    int ms = -1;
    const auto [end, error] = std::from_chars(delay->data(), delay->data() + delay->size(), ms);
    if (error != std::errc{} || end != delay->data() + delay->size() || ms < 0 || ms > 255) {
      failBadInput("--delay takes a whole number of milliseconds from 0 to 255, not '" + *delay + "'");
    }
    trailer.stepDelay = static_cast<std::uint8_t>(ms);
  }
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
  if (error != std::errc{} || end != given->data() + given->size() || !(level >= 0 && level <= 1)) {
    failBadInput("--dither takes a level from 0 (none) to 1 (full), not '" + *given + "'");
  }
  return level;
}

}  // namespace selfshow::veldran
