#pragma once

// What a machine under the services supplies: the checklist for a new one.
//
// `Platform` (services.h) is declared once. Most of it is written once, in
// platform/, over the operations below:
//   video_services.cpp     set and get the mode, the DAC block, the frame
//                          buffer, the return to text mode
//   keyboard_services.cpp  waitForKey and keyWaiting, over INT 16h
//   tone_services.cpp      startTone and stopTone, over the timer's ports
//   console_services.cpp   writeConsoleLine, terminate, the Ctrl-Break test,
//                          and closeConsoleAndEnd below
//   file_services.cpp      readLeadingPart, closeFile, ~DosFile
//
// A machine (platform/emulated, platform/dos) defines, in files of the same
// names in its folder:
//   machine.h          `struct Machine`: what the services keep about the
//                      machine they run on
//   bios.cpp           Platform::callInterrupt: INT 10h (00h, 0Fh, 1012h)
//                      and INT 16h (00h, 01h)
//   ports_and_time.cpp readPort, writePort, tonePortsWritten, keyWaitEnded,
//                      and Platform::delayMs
//   console_and_exit.cpp
//                      Platform::writeReceiverNote; writeConsoleText,
//                      takeCtrlBreak, writeBreakMark, endRun
//   file_calls.cpp     Platform::ownProgramPath, wholeProgramBytes,
//                      openFile, fileLength, both readBytes; skipBytes and
//                      closeHandle (the emulated PC's open is its system's:
//                      posix_files.cpp, or the Windows program's own; the web
//                      page has file calls of its own, hosts/web/page_files.cpp)
//   run_memory.cpp     Platform::runMemory and farAddressOf
// and a program's entry (entries/) makes a Machine, a Platform on it, and
// runs the show.

#include <cstdint>
#include <string_view>

namespace selfshow {

struct Machine;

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

// The open file `handle`'s position moves `count` bytes on, nothing read.
void skipBytes(Machine& machine, int handle, std::int64_t count);
// Closes the open file `handle`, whatever the system answers. It takes no
// machine, since a handle closes itself when it goes out of scope.
void closeHandle(int handle);

// Written once (console_services.cpp), for a machine's own ways out (DOS's
// break interrupt): the end of `terminate`, the last Ctrl-Break test
// included.
[[noreturn]] void closeConsoleAndEnd(Machine& machine, int exitCode);

}  // namespace selfshow
