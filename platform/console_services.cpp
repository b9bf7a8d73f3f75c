// The text console and the end of the run.
//
// Console lines go to the host (standard error on the desktop), turned from
// code page 437 into UTF-8, with the line's CR LF as this platform's line end.
#include <array>

#include "platform/cp437.h"
#include "platform/host.h"
#include "platform/pc.h"
#include "platform/platform.h"

namespace selfshow {

void Platform::writeConsole(std::string_view cp437) {
  std::array<char, 256> out{};
  std::size_t used = 0;
  const auto flush = [&] {
    if (used > 0) host_.writeConsole(std::string_view(out.data(), used));
    used = 0;
  };
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(cp437[i]);
    std::string_view piece;
    switch (byte) {
      case '\r': piece = (i + 1 < cp437.size() && cp437[i + 1] == '\n') ? "" : "\r"; break;
      case '\n': piece = "\n"; break;
      case 0x07: piece = "\a"; break;  // the console beeps
      case 0x08: piece = "\b"; break;  // one column back
      default: piece = cp437ToUtf8(byte); break;
    }
    if (used + piece.size() > out.size()) flush();
    for (const char c : piece) out[used++] = c;
  }
  flush();
}

void Platform::writeConsoleLine(std::string_view cp437) {
  writeConsole(cp437);
  writeConsole("\r\n");
  testCtrlBreak();
}

void Platform::testCtrlBreak() {
  if (!pc_.breakFlag) return;
  pc_.breakFlag = false;
  pc_.keys.clear();
  pendingScanCode_.reset();
  writeConsole("^C\r\n");
  terminate(255);
}

void Platform::terminate(int exitCode) {
  // Closing the console tests for Ctrl-Break one last time.
  testCtrlBreak();
  throw RunEnded{exitCode};
}

}  // namespace selfshow
