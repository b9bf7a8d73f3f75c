// What the emulated keyboard BIOS answers for keys typed one at a time, in
// the form the DOS test program KEYS.COM writes DOSBox's answers, so that the
// end-to-end test can hold the two side by side.
//
//   emulated_key_words [E] < keys
//
// Each line of `keys` is a key: its scan code in hex, then 0 or 1 for each
// of extended, Shift, Ctrl and Alt. For each, one line: the word that "key
// available" showed and the word that "read key" took (PPPP/RRRR, hex), or
// "-" where the call passed over the key. With E, the 101-key keyboard's
// calls (11h, 10h); else the old ones (01h, 00h).
#include <iostream>
#include <memory>
#include <string_view>

#include "hosts/headless/headless_host.h"
#include "platform/emulated/bios_keys.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/pc.h"
#include "platform/services.h"

int main(int argc, char** argv) {
  using namespace selfshow;
  const bool enhanced = argc > 1 && std::string_view(argv[1]) == "E";
  const std::uint8_t availableCall = enhanced ? 0x11 : 0x01;
  const std::uint8_t readCall = enhanced ? 0x10 : 0x00;

  auto pc = std::make_unique<Pc>();
  HeadlessHost host{HeadlessOptions{}};
  Machine machine{*pc, host};
  Platform platform{machine};
  unsigned scanCode = 0;
  int extended = 0, shift = 0, ctrl = 0, alt = 0;
  std::cout << std::hex << std::uppercase;
  while (std::cin >> std::hex >> scanCode >> std::dec >> extended >> shift >> ctrl >> alt) {
    const PcKey key{static_cast<std::uint8_t>(scanCode), extended != 0};
    if (const auto word = biosKeyWord(key, ShiftState{.shift = shift != 0, .ctrl = ctrl != 0, .alt = alt != 0}))
      pc->keys.push(*word);
    RegisterBlock regs;
    regs.setAh(availableCall);
    platform.callInterrupt(0x16, regs);
    if (regs.zeroFlag()) {
      std::cout << "-\n";
      continue;
    }
    const std::uint16_t shown = regs.ax;
    regs.setAh(readCall);
    platform.callInterrupt(0x16, regs);
    std::cout.width(4);
    std::cout.fill('0');
    std::cout << shown << '/';
    std::cout.width(4);
    std::cout << regs.ax << '\n';
  }
  return 0;
}
