// The DOS program's entry, called by the start-up (platform/dos/startup.asm)
// with the segments, the stack and the interrupt vectors set up.
#include "platform/dos/machine.h"
#include "show/show_sequence.h"

extern "C" [[noreturn]] void dosMain(std::uint16_t pspSegment) {
  selfshow::Machine machine(pspSegment);
  selfshow::setUpConsole(machine);
  selfshow::Platform platform(machine);
  selfshow::showPicture(platform);
}
