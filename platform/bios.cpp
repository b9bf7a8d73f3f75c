// The BIOS services the show reaches through a register block.
#include <algorithm>
#include <array>

#include "platform/host.h"
#include "platform/pc.h"
#include "platform/platform.h"

namespace selfshow {

namespace {
// Interrupts enabled and the always-set reserved bit: the flags a BIOS call
// hands back when it has nothing of its own to report.
constexpr std::uint16_t kFlagsAtCall = 0x0202;
}  // namespace

void Platform::callInterrupt(std::uint8_t number, RegisterBlock& regs) {
  RegisterBlock cpu = regs;
  cpu.flags = kFlagsAtCall;
  switch (number) {
    case 0x10: videoService(cpu); break;
    case 0x16: keyboardService(cpu); break;
    default: break;  // nothing else is wired up; the registers come back as they went in
  }
  regs = cpu;
}

void Platform::videoService(RegisterBlock& regs) {
  switch (regs.ah()) {
    case 0x00: {
      // Bit 7 of the mode number asks the BIOS to leave video memory as it is.
      const auto mode = static_cast<std::uint8_t>(regs.al() & 0x7F);
      const bool keepMemory = (regs.al() & 0x80) != 0;
      // A display that cannot show the mode ignores the request, as a BIOS
      // does for a mode its adapter lacks: the old mode stays.
      if (!host_.takeVideoMode(mode)) return;
      pc_.videoMode = mode;
      if (mode == kVgaMode) {
        if (!keepMemory) std::ranges::fill(pc_.memory.frameBuffer(), std::uint8_t{0});
        pc_.dac.setModeDefaults();
        host_.dacLoaded(pc_, 0, Dac::kRegisters);
        host_.frameBufferWritten(pc_);
      }
      return;
    }
    case 0x0F:
      regs.setAl(pc_.videoMode);
      regs.setAh(pc_.videoMode == kVgaMode ? 40 : 80);  // text columns
      regs.setBh(0);                                    // active page
      return;
    case 0x10:
      if (regs.al() == 0x12) {
        // Load a block of DAC registers: BX the first, CX how many, ES:DX the
        // red, green, blue triples in memory.
        const int first = regs.bx & 0xFF;
        const int count = std::min<int>(regs.cx, Dac::kRegisters - first);
        std::array<std::uint8_t, 3 * Dac::kRegisters> triples{};
        const std::uint32_t base = FarPointer{regs.es, regs.dx}.linear();
        for (std::size_t i = 0; i < static_cast<std::size_t>(count) * 3; ++i) {
          triples[i] = pc_.memory.read(base + static_cast<std::uint32_t>(i));
        }
        pc_.dac.load(first, count, triples);
        host_.dacLoaded(pc_, first, count);
      }
      return;
    default:
      return;
  }
}

void Platform::keyboardService(RegisterBlock& regs) {
  switch (regs.ah()) {
    case 0x00:
    case 0x10:
      while (pc_.keys.empty()) host_.waitForInput(pc_);
      regs.ax = *pc_.keys.pop();
      return;
    case 0x01:
    case 0x11:
      host_.pollInput(pc_);
      if (const auto code = pc_.keys.peek()) {
        regs.ax = *code;
        regs.setZeroFlag(false);
      } else {
        regs.setZeroFlag(true);
      }
      return;
    default:
      return;
  }
}

}  // namespace selfshow
