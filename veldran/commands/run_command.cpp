#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>

#include "veldran/commands/commands.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// What a command wrote to standard output is its result: a write that
// failed (a full disk, a closed pipe) fails the command.
int withStandardOutput(int exitCode) {
  // The flush comes first because buffered output may fail only then; ferror adds failures of
  // earlier writes.
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return exitCode;
  reportError(std::string("cannot write to standard output: ") + std::strerror(errno));
  // A command's own failure code is kept: 2 stays 2, while 0 becomes 1.
  return exitCode == kExitOk ? kExitBadInput : exitCode;
}

}  // namespace

int withErrorsReported(const std::function<int()>& work) {
  // The order of the handlers matters: bad_alloc is itself a std::exception and would be caught by
  // that handler if it came first. Only a VeldranError brings its own exit code; the others fall
  // through to the return at the end.
  try {
    return withStandardOutput(work());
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

}  // namespace selfshow::veldran
