// The video services, over the video BIOS: the same calls on the emulated PC
// and on DOS.
#include "platform/services.h"

namespace selfshow {

void Platform::setVideoMode(RegisterBlock& regs, std::uint8_t mode) {
  regs.setAh(0x00);
  regs.setAl(mode);
  callInterrupt(0x10, regs);
}

std::uint8_t Platform::getVideoMode(RegisterBlock& regs) {
  regs.setAh(0x0F);
  callInterrupt(0x10, regs);
  return regs.al();
}

void Platform::loadDacBlock(RegisterBlock& regs, std::uint16_t firstRegister, std::uint16_t count, FarPointer triples) {
  regs.ax = 0x1012;
  regs.bx = firstRegister;
  regs.cx = count;
  regs.es = triples.segment;
  regs.dx = triples.offset;
  callInterrupt(0x10, regs);
}

FarBytes Platform::frameBuffer() { return FarBytes{FarPointer{kFrameBufferSegment, 0}, kFrameBufferBytes}; }

void Platform::restoreTextMode(RegisterBlock& regs) { setVideoMode(regs, kTextMode); }

}  // namespace selfshow
