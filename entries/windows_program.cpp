// selfshow for Windows: the show program. Joined with the DOS program as its
// stub and a picture block appended, it is a picture that shows itself on
// Windows and in MS-DOS.
#include <windows.h>

#include <array>
#include <cstdlib>
#include <memory>

#include "hosts/windows/console_messages.h"
#include "hosts/windows/windows_host.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/run_on_pc.h"
#include "show/show_sequence.h"

namespace {

// Each pixel of the picture on a screen pixel, whatever Windows' scaling:
// per monitor (Windows 10 1703 and later), else for the whole system.
void beDpiAware() {
  using SetContext = BOOL(WINAPI*)(DPI_AWARENESS_CONTEXT);
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const auto setContext = reinterpret_cast<SetContext>(
      reinterpret_cast<void (*)()>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
  if (setContext == nullptr || setContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2) == 0) SetProcessDPIAware();
}

}  // namespace

// std::terminate's default handler names the exception, and takes C++'s
// demangler into the program for that: 45 KB. An uncaught exception is a
// bug here, and ends the program as abort does either way.
namespace __gnu_cxx {
void __verbose_terminate_handler() { std::abort(); }
}  // namespace __gnu_cxx

int main() {
  beDpiAware();
  auto pc = std::make_unique<selfshow::Pc>();
  selfshow::ConsoleMessages console;
  int exitCode = 0;
  std::array<wchar_t, 4096> title{};
  {
    selfshow::WindowsHost host(console);
    lstrcpynW(title.data(), host.title(), static_cast<int>(title.size()));
    exitCode = selfshow::runOnPc(*pc, host, selfshow::showPicture);
  }  // the host has put the screen and the speaker back
  console.runEnded(exitCode, title.data());
  return exitCode;
}
