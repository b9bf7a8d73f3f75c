// selfshow: the show program. A copy of it with a picture block appended is a
// picture that shows itself on the desktop.
#include <memory>

#include "hosts/sdl/console_stream.h"
#include "hosts/sdl/present_log.h"
#include "hosts/sdl/sdl_host.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/run_on_pc.h"
#include "show/show_sequence.h"

int main() {
  selfshow::openMissingStandardStreams();
  auto pc = std::make_unique<selfshow::Pc>();
  selfshow::PresentLog log;
  int exitCode = 0;
  {
    selfshow::SdlHost host(log);
    exitCode = selfshow::runOnPc(*pc, host, selfshow::showPicture);
  }  // the host has put the screen, the speaker and the terminal back
  log.exited(exitCode);
  return exitCode;
}
