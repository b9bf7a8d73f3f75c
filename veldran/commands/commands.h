#pragma once

#include <cstdio>
#include <span>
#include <string>
#include <string_view>

namespace selfshow::veldran {

// Each command takes the arguments after its name and returns the exit
// code; failures are thrown as VeldranError.
int makeCommand(std::span<const std::string> args);
int infoCommand(std::span<const std::string> args);
int extractCommand(std::span<const std::string> args);
int demoCommand(std::span<const std::string> args);

// veldran --help: the text on standard output, and exit code 0.
int printHelp();
// veldran COMMAND --help, likewise: "make", "demo", "info" or "extract".
int printCommandHelp(std::string_view command);
// What veldran is and its commands, for a command line that names none.
void printUsage(std::FILE* to);

}  // namespace selfshow::veldran
