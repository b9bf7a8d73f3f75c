/*
 * Checks that a path names a regular file before opening it, so that a FIFO, say, cannot make the
 * open wait for a writer.
 */
#include "veldran/files/input_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {

std::ifstream openInputFile(const std::filesystem::path& path, std::string_view what) {
  // An empty `what` leaves the path alone in the messages, without a leading space.
  const std::string name = (what.empty() ? "" : std::string(what) + " ") + inQuotes(path);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) failBadInput("cannot read " + name + ": " + std::strerror(errno));
  if (!S_ISREG(st.st_mode)) failBadInput("cannot read " + name + ": not a regular file");
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) failBadInput("cannot read " + name + ": " + std::strerror(errno));
  return in;
}

}  // namespace selfshow::veldran
