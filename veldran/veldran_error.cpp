/*
 * Formats the tool's messages and sends them to standard error.
 */
#include "veldran/veldran_error.h"

#include <cstdio>
#include <string>

namespace selfshow::veldran {

namespace {

// The line is put together first and written with one call; each CR or LF becomes its own space,
// so CRLF leaves two.
void writeLine(std::string_view prefix, std::string_view message) {
  std::string line(prefix);
  for (const char c : message) line += (c == '\n' || c == '\r') ? ' ' : c;
  line += '\n';
  std::fputs(line.c_str(), stderr);
}

}  // namespace

std::string inQuotes(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

void reportError(std::string_view message) { writeLine("veldran: ", message); }
void reportWarning(std::string_view message) { writeLine("veldran: warning: ", message); }

}  // namespace selfshow::veldran
