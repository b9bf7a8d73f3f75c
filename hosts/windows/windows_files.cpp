// The open of the show's one file on Windows, the emulated PC's one call that
// differs there. Windows' C library reads in text mode unless told otherwise,
// and takes narrow paths in the ANSI code page: the UTF-8 path is opened by
// its UTF-16 form, in binary. The DOS file calls
// (platform/emulated/file_calls.cpp) read, move and close it with the C
// library's calls, which are Windows' too.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>

#include "platform/services.h"

namespace selfshow {

void Platform::openFile(DosFile& file, std::string_view path) {
  closeFile(file);
  std::array<wchar_t, 4096> wide{};
  if (path.empty() || path.size() >= wide.size() ||
      MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()), wide.data(),
                          static_cast<int>(wide.size()) - 1) == 0) {
    return;
  }
  file.handle_ = ::_wopen(wide.data(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

}  // namespace selfshow
