/*
 * Settles which show program to use: an explicit choice is final, and otherwise two places
 * relative to the running executable are tried in order.
 */
#include "veldran/show_program.h"

#include <system_error>

#include "veldran/input_file.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

std::filesystem::path findShowProgram(const std::optional<std::filesystem::path>& chosen) {
  std::error_code error;
  if (chosen) {
    (void)openInputFile(*chosen, "the show program");  // refused now, before the image's work
    return *chosen;
  }
  // On Linux this link names the running executable, so the search does not depend on the current
  // directory.
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) failBadInput("cannot tell where veldran is (" + error.message() + "); give selfshow's path with --program");
  const std::filesystem::path folder = self.parent_path();
  const std::filesystem::path beside = folder / "selfshow";
  // With veldran in /usr/bin this gives /usr/lib/selfshow/selfshow.
  const std::filesystem::path installed = (folder / ".." / "lib" / "selfshow" / "selfshow").lexically_normal();
  for (const auto& candidate : {beside, installed}) {
    // The error_code overload does not throw: a candidate that cannot be examined counts as
    // absent, and the next is tried.
    if (std::filesystem::is_regular_file(candidate, error)) return candidate;
  }
  failBadInput("no show program found at " + beside.string() + " or " + installed.string() +
               "; build selfshow or give its path with --program");
}

}  // namespace selfshow::veldran
