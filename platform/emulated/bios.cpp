// The BIOS services the show reaches through a register block.
#include <algorithm>
#include <array>

#include "platform/emulated/bios_keys.h"
#include "platform/emulated/host.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/pc.h"
#include "platform/services.h"

namespace selfshow {

namespace {
// Interrupts enabled and the always-set reserved bit: the flags a BIOS call
// hands back when it has nothing of its own to report.
constexpr std::uint16_t kFlagsAtCall = 0x0202;

void videoService(Machine& machine, RegisterBlock& regs) {
  switch (regs.ah()) {
    case 0x00: {
      // Bit 7 of the mode number asks the BIOS to leave video memory as it is.
      const auto mode = static_cast<std::uint8_t>(regs.al() & 0x7F);
      const bool keepMemory = (regs.al() & 0x80) != 0;
      // A display that cannot show the mode ignores the request, as a BIOS
      // does for a mode its adapter lacks: the old mode stays.
      if (!machine.host.takeVideoMode(mode)) return;
      machine.pc.setDisplay(mode, textColumns(mode), 25);
      if (mode == kVgaMode) {
        if (!keepMemory) {
          const auto frame = machine.pc.memory.frameBuffer();
          std::fill(frame.begin(), frame.end(), std::uint8_t{0});
        }
        machine.pc.dac.setModeDefaults();
        machine.host.dacLoaded(machine.pc, 0, Dac::kRegisters);
        machine.host.frameBufferWritten(machine.pc);
      }
      return;
    }
    case 0x0F:
      regs.setAl(machine.pc.videoMode());
      regs.setAh(static_cast<std::uint8_t>(machine.pc.screenColumns()));
      regs.setBh(0);  // active page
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
          triples[i] = machine.pc.memory.read(base + static_cast<std::uint32_t>(i));
        }
        machine.pc.dac.load(first, count, triples);
        machine.host.dacLoaded(machine.pc, first, count);
      }
      return;
    default:
      return;
  }
}

// The key buffer holds what the keyboard interrupt stored; each call gives
// it as its generation of the BIOS does. The old calls pass over the keys
// they drop, taking them out of the buffer.
void keyboardService(Machine& machine, RegisterBlock& regs) {
  KeyBuffer& keys = machine.pc.keys;
  switch (regs.ah()) {
    case 0x00:
      for (;;) {
        while (keys.empty()) machine.host.waitForInput(machine.pc);
        if (const auto word = classicCallWord(*keys.pop())) {
          regs.ax = *word;
          return;
        }
      }
    case 0x10:
      while (keys.empty()) machine.host.waitForInput(machine.pc);
      regs.ax = enhancedCallWord(*keys.pop());
      return;
    case 0x01:
      machine.host.pollInput(machine.pc);
      for (auto stored = keys.peek(); stored; stored = keys.peek()) {
        if (const auto word = classicCallWord(*stored)) {
          regs.ax = *word;
          regs.setZeroFlag(false);
          return;
        }
        (void)keys.pop();
      }
      regs.setZeroFlag(true);
      return;
    case 0x11:
      machine.host.pollInput(machine.pc);
      if (const auto stored = keys.peek()) {
        regs.ax = enhancedCallWord(*stored);
        regs.setZeroFlag(false);
      } else {
        regs.setZeroFlag(true);
      }
      return;
    default:
      return;
  }
}

}  // namespace

void Platform::callInterrupt(std::uint8_t number, RegisterBlock& regs) {
  RegisterBlock cpu = regs;
  cpu.flags = kFlagsAtCall;
  switch (number) {
    case 0x10:
      videoService(machine_, cpu);
      break;
    case 0x16:
      keyboardService(machine_, cpu);
      break;
    default:
      break;  // nothing else is wired up; the registers come back as they went in
  }
  regs = cpu;
}

}  // namespace selfshow
