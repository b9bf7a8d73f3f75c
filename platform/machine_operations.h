#pragma once

#include <cstdint>
#include <string_view>

namespace selfshow {

struct Machine;

// The few operations in which the machines under the services differ. The
// services written once (platform/*_services.cpp) are made of these; the
// emulated PC (platform/emulated) and the real machine (platform/dos) each
// define them.

// The timer's and the speaker's ports.
[[nodiscard]] std::uint8_t readPort(Machine& machine, std::uint16_t port);
void writePort(Machine& machine, std::uint16_t port, std::uint8_t value);
// A tone call's port writes are done: they happen at one moment, and the
// states between them never reach the speaker.
void tonePortsWritten(Machine& machine);

// The key wait is over, and with it a run of back-to-back delays.
void keyWaitEnded(Machine& machine);

// Code page 437 text at the console's cursor: CR to column 0, LF a row down
// (scrolling on the bottom row), 07h a beep, 08h a column back.
void writeConsoleText(Machine& machine, std::string_view cp437);

// Ctrl-Break: whether it was pressed since the last test. If so the flag is
// cleared and the key buffer emptied.
[[nodiscard]] bool takeCtrlBreak(Machine& machine);
// "^C" and a line end at the cursor, drawn whatever mode the display is in.
void writeBreakMark(Machine& machine);
// Ends the run with `exitCode`; nothing of the program runs after it.
[[noreturn]] void endRun(Machine& machine, int exitCode);

}  // namespace selfshow
