// veldran: the authoring tool. Dispatches to the command named first; every
// failure ends as one line "veldran: ..." on standard error.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "veldran/commands/commands.h"
#include "veldran/preview/preview_command.h"
#include "veldran/veldran_error.h"

namespace {

using namespace selfshow::veldran;

int dispatch(int argc, char** argv) {
  if (argc < 2) {
    printUsage(stderr);
    return kExitUsage;
  }
  const std::string_view command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") return printHelp();
  if (command == "--version" || command == "-V") {
    std::puts("veldran " VELDRAN_VERSION);
    return kExitOk;
  }
  if (command == "make") return makeCommand(args);
  if (command == "info") return infoCommand(args);
  if (command == "extract") return extractCommand(args);
  if (command == "demo") return demoCommand(args);
  if (command == "preview") return previewCommand(argc - 1, argv + 1);
  failUsage("unknown command '" + std::string(command) + "'; see veldran --help");
}

}  // namespace

// What a command wrote to standard output is its result: a write that
// failed (a full disk, a closed pipe) fails the command.
int withStandardOutput(int exitCode) {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return exitCode;
  reportError(std::string("cannot write to standard output: ") + std::strerror(errno));
  return exitCode == kExitOk ? kExitBadInput : exitCode;
}

int main(int argc, char** argv) {
  try {
    return withStandardOutput(dispatch(argc, argv));
  } catch (const VeldranError& error) {
    reportError(error.what());
    return error.exitCode();
  } catch (const std::bad_alloc&) {
    reportError("out of memory");
  } catch (const std::exception& error) {
    reportError(error.what());
  }
  return kExitBadInput;
}
