#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>

namespace selfshow::veldran {

// The tool's exit codes.
inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 1;  // unreadable or corrupt input, bad option values, OUT refused
inline constexpr int kExitUsage = 2;     // the command line itself is wrong

// Every failure the tool reports: what went wrong and what to do, in one
// line, with the exit code it ends with.
class VeldranError : public std::runtime_error {
 public:
  VeldranError(int exitCode, const std::string& message) : std::runtime_error(message), exitCode_(exitCode) {}
  [[nodiscard]] int exitCode() const { return exitCode_; }

 private:
  int exitCode_;
};

[[noreturn]] inline void failBadInput(const std::string& message) { throw VeldranError(kExitBadInput, message); }
[[noreturn]] inline void failUsage(const std::string& message) { throw VeldranError(kExitUsage, message); }

// A file's name as messages give it: in single quotes, so that a name with
// spaces, or one that reads as words, stands apart.
[[nodiscard]] std::string inQuotes(const std::filesystem::path& path);

// "veldran: " and the message as one line on standard error; line breaks in
// the message (from a library's text, say) become spaces.
void reportError(std::string_view message);
// "veldran: warning: " and the message, likewise.
void reportWarning(std::string_view message);

}  // namespace selfshow::veldran
