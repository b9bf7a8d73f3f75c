// The open of the show's one file on POSIX systems (Linux). The DOS file
// calls (file_calls.cpp) read, move and close it.
#include <fcntl.h>

#include <algorithm>
#include <array>

#include "platform/services.h"

namespace selfshow {

void Platform::openFile(DosFile& file, std::string_view path) {
  closeFile(file);
  std::array<char, 4096> terminated{};
  if (path.empty() || path.size() >= terminated.size()) return;
  std::copy(path.begin(), path.end(), terminated.begin());
  file.handle_ = ::open(terminated.data(), O_RDONLY | O_CLOEXEC);
}

}  // namespace selfshow
