// The text console and the end of the run on the emulated PC.
//
// Console lines go to the host (standard error on the desktop), turned from
// code page 437 into UTF-8, with the line's CR LF as this platform's line end.
#include <array>

#include "platform/emulated/cp437.h"
#include "platform/emulated/host.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/pc.h"
#include "platform/machine_contract.h"
#include "platform/services.h"

namespace selfshow {

void writeConsoleText(Machine& machine, std::string_view cp437) {
  std::array<char, 256> out{};
  std::size_t used = 0;
  const auto flush = [&] {
    if (used > 0) machine.host.writeConsole(std::string_view(out.data(), used));
    used = 0;
  };
  for (std::size_t i = 0; i < cp437.size(); ++i) {
    const auto byte = static_cast<std::uint8_t>(cp437[i]);
    std::string_view piece;
    switch (byte) {
      case '\r':
        piece = (i + 1 < cp437.size() && cp437[i + 1] == '\n') ? "" : "\r";
        break;
      case '\n':
        piece = "\n";
        break;
      case 0x07:
        piece = "\a";
        break;  // the console beeps
      case 0x08:
        piece = "\b";
        break;  // one column back
      default:
        piece = cp437ToUtf8(byte);
        break;
    }
    if (used + piece.size() > out.size()) flush();
    for (const char c : piece) out[used++] = c;
  }
  flush();
}

void Platform::writeReceiverNote(std::string_view line) {
  machine_.host.writeConsole(line);
  machine_.host.writeConsole("\n");
}

bool takeCtrlBreak(Machine& machine) {
  // A Ctrl-Break raises the flag the moment it is pressed; a host hears of
  // it only when it takes in its input, so it does that first.
  machine.host.pollInput(machine.pc);
  if (!machine.pc.breakFlag) return false;
  machine.pc.breakFlag = false;
  machine.pc.keys.clear();
  return true;
}

void writeBreakMark(Machine& machine) { writeConsoleText(machine, "^C\r\n"); }

// Unwinds to the program's entry (runOnPc), where the host puts its screen,
// speaker and terminal back.
void endRun(Machine& /*machine*/, int exitCode) { throw RunEnded{exitCode}; }

}  // namespace selfshow
