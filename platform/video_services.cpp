#include "platform/pc.h"
#include "platform/platform.h"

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

void Platform::loadDacBlock(RegisterBlock& regs, std::uint16_t firstRegister, std::uint16_t count,
                            FarPointer triples) {
  regs.ax = 0x1012;
  regs.bx = firstRegister;
  regs.cx = count;
  regs.es = triples.segment;
  regs.dx = triples.offset;
  callInterrupt(0x10, regs);
}

std::span<std::uint8_t, kFrameBufferBytes> Platform::frameBuffer() { return pc_.memory.frameBuffer(); }

void Platform::restoreTextMode(RegisterBlock& regs) { setVideoMode(regs, kTextMode); }

}  // namespace selfshow
