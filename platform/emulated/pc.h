#pragma once

#include <cstdint>

#include "platform/emulated/dac.h"
#include "platform/emulated/key_buffer.h"
#include "platform/emulated/memory.h"
#include "platform/emulated/speaker.h"
#include "platform/services.h"

namespace selfshow {

// The text columns of a video mode, as the BIOS reports them: mode 13h's
// 8×8 characters make 40 of 320 pixels.
[[nodiscard]] constexpr int textColumns(std::uint8_t mode) { return mode == kVgaMode ? 40 : 80; }

// The emulated machine: what a host reads to present it (frame buffer, DAC,
// video mode, speaker) and what it feeds (keys, Ctrl-Break). It knows nothing
// of any host; the services over it live in Platform (machine_contract.h
// lists what this folder defines for them).
//
// About 1 MiB in size: make it once, before the run, on the heap.
struct Pc {
  static constexpr std::uint32_t kBiosModeAt = 0x449;
  static constexpr std::uint32_t kBiosColumnsAt = 0x44A;
  static constexpr std::uint32_t kBiosLastRowAt = 0x484;

  Memory memory;
  Dac dac;
  Speaker speaker;
  KeyBuffer keys;
  bool breakFlag = false;  // raised by Ctrl-Break, tested by the key wait and the console

  Pc() { setDisplay(kTextMode, textColumns(kTextMode), 25); }

  // The video BIOS's account of the display, in its data area at segment
  // 40h, where programs read it: the mode (40:49h), the text columns
  // (40:4Ah) and the rows less one (40:84h). Each mode set writes it; a text
  // screen of 43 or 50 rows is one whose data area says so.
  [[nodiscard]] std::uint8_t videoMode() const { return memory.read(kBiosModeAt); }
  [[nodiscard]] int screenColumns() const { return memory.read(kBiosColumnsAt) | memory.read(kBiosColumnsAt + 1) << 8; }
  [[nodiscard]] int screenRows() const { return memory.read(kBiosLastRowAt) + 1; }
  void setDisplay(std::uint8_t mode, int columns, int rows) {
    memory.write(kBiosModeAt, mode);
    memory.write(kBiosColumnsAt, static_cast<std::uint8_t>(columns));
    memory.write(kBiosColumnsAt + 1, static_cast<std::uint8_t>(columns >> 8));
    memory.write(kBiosLastRowAt, static_cast<std::uint8_t>(rows - 1));
  }

  // The BIOS's Ctrl-Break handling: raise the flag and queue the all-zero key.
  void pressCtrlBreak() {
    breakFlag = true;
    keys.push(0x0000);
  }
};

}  // namespace selfshow
