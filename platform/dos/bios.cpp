/*
 * Passes each BIOS call to dosInterrupt with the caller's own register block.
 */
#include "platform/dos/real_mode.h"
#include "platform/services.h"

namespace selfshow {

void Platform::callInterrupt(std::uint8_t number, RegisterBlock& regs) { dosInterrupt(number, &regs); }

}  // namespace selfshow
