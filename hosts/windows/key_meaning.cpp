#include "hosts/windows/key_meaning.h"

namespace selfshow {

using Meaning = KeyEvent::Meaning;

namespace {

constexpr std::uint8_t kEnterScanCode = 0x1C;  // the main Enter and, extended, the keypad's

}  // namespace

KeyEvent windowsKeyEvent(std::uint32_t lParam, bool cancelKey, const HeldKeys& held) {
  const PcKey key{static_cast<std::uint8_t>(lParam >> 16), (lParam & (1U << 24)) != 0};
  const bool repeated = (lParam & (1U << 30)) != 0;
  if (cancelKey) return KeyEvent::hostKey(Meaning::CtrlBreak, repeated);
  if (key.scanCode == kEnterScanCode && held.leftAlt) return KeyEvent::hostKey(Meaning::ToggleFullscreen, repeated);
  // AltGr comes as the left Ctrl and the right Alt: that Ctrl is no Ctrl.
  const KeyModifiers modifiers{.shift = held.shift,
                               .ctrl = held.rightCtrl || (held.leftCtrl && !held.rightAlt),
                               .leftAlt = held.leftAlt,
                               .altGr = held.rightAlt,
                               .capsLock = held.capsLock,
                               .numLock = held.numLock};
  return KeyEvent::pcKey(key, modifiers, std::nullopt);
}

}  // namespace selfshow
