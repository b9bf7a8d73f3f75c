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
  Memory memory;
  Dac dac;
  Speaker speaker;
  KeyBuffer keys;
  std::uint8_t videoMode = kTextMode;
  bool breakFlag = false;  // raised by Ctrl-Break, tested by the key wait and the console

  // A key as the keyboard interrupt would store it: false if the buffer is full.
  bool typeKey(std::uint16_t code) { return keys.push(code); }

  // The BIOS's Ctrl-Break handling: raise the flag and queue the all-zero key.
  void pressCtrlBreak() {
    breakFlag = true;
    keys.push(0x0000);
  }
};

}  // namespace selfshow
