/*
 * Sends the program's messages to the best outlet found at construction: the standard error handle
 * if it is usable, otherwise the parent process's console. Redirected output gets the UTF-8 bytes
 * as they are, and a console gets UTF-16. With neither, write collects the text in a fixed buffer,
 * and runEnded shows it in a message box. That is why runEnded belongs after the last write.
 */
#include "hosts/windows/console_messages.h"

#include <algorithm>

#include "platform/services.h"

namespace selfshow {

namespace {

// GetConsoleMode succeeds only for console handles, which tells a console from a file or a pipe.
bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool isUsable(HANDLE handle) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

}  // namespace

// Returns the number of units written, with no NUL added. Text that does not fit counts as 0, as
// does any other failure.
std::size_t wideFromUtf8(std::string_view utf8, std::span<wchar_t> out) {
  if (utf8.empty() || out.empty()) return 0;  // an empty output would ask for the length
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(),
                                         static_cast<int>(out.size()));
  return static_cast<std::size_t>(std::max(length, 0));
}

std::size_t utf8FromWide(std::wstring_view wide, std::span<char> out) {
  if (wide.empty() || out.empty()) return 0;
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), out.data(),
                                         static_cast<int>(out.size()), nullptr, nullptr);
  return static_cast<std::size_t>(std::max(length, 0));
}

ConsoleMessages::ConsoleMessages() {
  const HANDLE error = GetStdHandle(STD_ERROR_HANDLE);
  // This handle belongs to the process, so ownConsole_ stays false and the destructor leaves it
  // open.
  if (isUsable(error)) {
    (isConsole(error) ? console_ : stream_) = error;
    return;
  }
  if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;
  console_ = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  // CreateFileW reports failure with INVALID_HANDLE_VALUE, while write tests for null.
  if (console_ == INVALID_HANDLE_VALUE) console_ = nullptr;
  ownConsole_ = console_ != nullptr;
}

ConsoleMessages::~ConsoleMessages() {
  if (ownConsole_) CloseHandle(console_);
}

void ConsoleMessages::write(std::string_view utf8) {
  if (stream_ != nullptr) {
    DWORD written = 0;
    WriteFile(stream_, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    return;
  }
  if (console_ != nullptr) {
    std::array<wchar_t, 1024> wide{};
    const std::size_t length = wideFromUtf8(utf8, wide);
    DWORD written = 0;
    WriteConsoleW(console_, wide.data(), static_cast<DWORD>(length), &written, nullptr);
    return;
  }
  // Appends behind what is already kept and holds the last element back for the NUL that runEnded
  // sets. Once the rest is full, the span is empty and nothing more is added.
  keptLength_ += wideFromUtf8(utf8, std::span(kept_).first(kept_.size() - 1).subspan(keptLength_));
}

void ConsoleMessages::runEnded(int exitCode, const wchar_t* title) {
  const std::wstring_view kept(kept_.data(), keptLength_);
  const std::size_t start = kept.find_first_not_of(L"\r\n");
  // Nothing kept, or line ends alone, means no box; nor does a run ended by a break show one.
  if (start == std::wstring_view::npos || exitCode == kExitBreak) return;
  // Trims the line ends on both sides: "\r\nHi\r\n" starts at 2 and gets its NUL at 4, leaving
  // "Hi".
  kept_[kept.find_last_not_of(L"\r\n") + 1] = L'\0';
  MessageBoxW(nullptr, kept_.data() + start, title, MB_OK | MB_ICONWARNING | MB_SETFOREGROUND);
}

}  // namespace selfshow
