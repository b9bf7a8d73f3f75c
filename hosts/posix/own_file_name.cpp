/*
 * Takes the program's name from its /proc link.
 */
#include "hosts/posix/own_file_name.h"

#include <unistd.h>

#include <array>
#include <string_view>

namespace selfshow {

TextLine ownFileName() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return TextLine("selfshow");
  const std::string_view full(path.data(), static_cast<std::size_t>(length));
  // Without a slash, npos + 1 wraps to 0 and the whole path stays.
  return TextLine(full.substr(full.rfind('/') + 1));
}

}  // namespace selfshow
