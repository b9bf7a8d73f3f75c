#pragma once

#include <span>
#include <string>

namespace selfshow::veldran {

// Each command takes the arguments after its name and returns the exit
// code; failures are thrown as VeldranError.
int makeCommand(std::span<const std::string> args);
int infoCommand(std::span<const std::string> args);
int extractCommand(std::span<const std::string> args);
int demoCommand(std::span<const std::string> args);

// veldran --help: the text on standard output, and exit code 0.
int printHelp();

}  // namespace selfshow::veldran
