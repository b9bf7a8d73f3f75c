// veldran: the authoring tool. Dispatches to the command named first; every
// failure ends as one line "veldran: ..." on standard error.

#include <cstdio>
#include <exception>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "veldran/commands.h"
#include "veldran/veldran_error.h"
#ifdef VELDRAN_HAS_PREVIEW
#include "veldran/preview/preview_command.h"
#endif

namespace {

using namespace selfshow::veldran;

int dispatch(int argc, char** argv) {
  // Must come before `args` is built: with no command, argv + 2 would lie beyond argv + argc.
  if (argc < 2) failUsage("no command given; see veldran --help");
  const std::string_view command = argv[1];
  const std::vector<std::string> args(argv + 2, argv + argc);
  if (command == "--help" || command == "-h" || command == "help") return printHelp();
  if (command == "--version") {
    std::puts("veldran " VELDRAN_VERSION);
    return kExitOk;
  }
  if (command == "make") return makeCommand(args);
  if (command == "info") return infoCommand(args);
  if (command == "extract") return extractCommand(args);
  if (command == "demo") return demoCommand(args);
#ifdef VELDRAN_HAS_PREVIEW
  // Takes the raw arguments shifted by one, so its argv[0] is the word "preview", where the other
  // commands get only what follows their name.
  if (command == "preview") return previewCommand(argc - 1, argv + 1);
#else
  if (command == "preview") failUsage("this veldran was built without the preview command");
#endif
  failUsage("unknown command '" + std::string(command) + "'; see veldran --help");
}

}  // namespace

// A VeldranError brings its own exit code, so it has its own handler ahead of the general one. The
// other two handlers only report and fall through to kExitBadInput. An exception of a type not
// derived from std::exception isn't caught here.
int main(int argc, char** argv) {
  try {
    return dispatch(argc, argv);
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
