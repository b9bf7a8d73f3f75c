#pragma once

#include <windows.h>

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace selfshow {

// The show's console lines on Windows. A double-clicked program has no
// console: the lines go to the standard error its starter handed it (a pipe,
// a file), else to the console of the program that started it (a command
// prompt), else they are kept and shown in one message box at the end.
class ConsoleMessages {
 public:
  ConsoleMessages();
  ConsoleMessages(const ConsoleMessages&) = delete;
  ConsoleMessages& operator=(const ConsoleMessages&) = delete;
  ~ConsoleMessages();

  // UTF-8 text, line ends included.
  void write(std::string_view utf8);
  // The run is over: lines kept for want of a console go into a message box,
  // titled `title`. A run the user broke off (exit code 255) needs no box.
  void runEnded(int exitCode, const wchar_t* title);

 private:
  HANDLE stream_ = nullptr;           // a file or pipe to write UTF-8 to
  HANDLE console_ = nullptr;          // a console to write UTF-16 to
  bool ownConsole_ = false;           // console_ was opened here
  std::array<wchar_t, 1024> kept_{};  // for the message box: the show writes two short lines
  std::size_t keptLength_ = 0;
};

// UTF-8 into UTF-16 and back, as Windows' own calls do them: the units
// written, 0 for text that does not fit.
std::size_t wideFromUtf8(std::string_view utf8, std::span<wchar_t> out);
std::size_t utf8FromWide(std::wstring_view wide, std::span<char> out);

}  // namespace selfshow
