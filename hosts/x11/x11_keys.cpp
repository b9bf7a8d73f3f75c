#include "hosts/x11/x11_keys.h"

#include <X11/X.h>

#include <optional>

#include "hosts/shared/key_positions.h"

namespace selfshow {

namespace {

constexpr unsigned kFirstKernelKeyCode = 8;  // X key code of the kernel's code 0
constexpr unsigned kKernelEnter = 28;
constexpr unsigned kKernelLastOfPc84 = 88;  // F12, the last of the scan codes it shares
constexpr unsigned kKernelFirstGrey = 96;   // keypad Enter, then the 101-key keyboard's grey keys
constexpr unsigned kKernelPause = 119;
// The grey keys' scan codes (sent after E0h), from the kernel's code 96 on;
// 0 where the kernel's code is a shift key or a key the PC keyboard lacks.
constexpr std::array<std::uint8_t, 16> kGreyScanCodes = {0x1C, 0,    0x35, 0,    0,    0,    0x47, 0x48,
                                                         0x49, 0x4B, 0x4D, 0x4F, 0x50, 0x51, 0x52, 0x53};
// The third level's shift, AltGr, is the fifth modifier on every layout X ships.
constexpr unsigned kAltGrMask = Mod5Mask;
constexpr unsigned kAltMask = Mod1Mask;
constexpr unsigned kNumLockMask = Mod2Mask;
// The key symbols of the scripts and signs X named before Unicode (Latin-2
// to Thai, the Euro sign), which stand for characters; from 0xFE00 on they
// are dead keys, shifts and the keys that type nothing.
constexpr unsigned long kFirstLegacyCharacter = 0x100;
constexpr unsigned long kFirstFunctionKeySym = 0xFE00;
constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// The PC key at a kernel key code's position, if the PC keyboard has one
// there that goes to the BIOS's buffer.
std::optional<PcKey> pcKeyAtKernelCode(unsigned code) {
  PcKey key;
  if (code > 0 && code <= kKernelLastOfPc84) {
    key = PcKey{static_cast<std::uint8_t>(code), false};
  } else if (code >= kKernelFirstGrey && code < kKernelFirstGrey + kGreyScanCodes.size()) {
    key = PcKey{kGreyScanCodes[code - kKernelFirstGrey], true};
  } else {
    return std::nullopt;
  }
  for (const KeyPosition& p : keyPositions()) {
    if (p.key == key) return key;
  }
  return std::nullopt;
}

// A key typed with these modifiers types its symbol's character: not with
// Ctrl or Alt, but with AltGr.
bool typesText(unsigned state) {
  return (state & ControlMask) == 0 && ((state & kAltMask) == 0 || (state & kAltGrMask) != 0);
}

}  // namespace

Utf8Character characterOfKeySym(unsigned long keySym) {
  constexpr unsigned long kUnicodeKeySyms = 0x01000000;  // 0x01000000 + a code point above Latin-1
  std::uint32_t c = 0;
  if ((keySym >= 0x20 && keySym <= 0x7E) || (keySym >= 0xA0 && keySym <= 0xFF)) {
    c = static_cast<std::uint32_t>(keySym);
  } else if (keySym > kUnicodeKeySyms && keySym < kUnicodeKeySyms + 0x10000) {
    c = static_cast<std::uint32_t>(keySym - kUnicodeKeySyms);
  } else if (keySym >= kFirstLegacyCharacter && keySym < kFirstFunctionKeySym) {
    c = kReplacementCharacter;  // a character all the same, which code page 437 shows as unknown
  }
  Utf8Character out;
  auto put = [&out](std::uint32_t byte) { out.bytes[out.length++] = static_cast<char>(byte); };
  if (c == 0) {
    return out;
  } else if (c < 0x80) {
    put(c);
  } else if (c < 0x800) {
    put(0xC0 | c >> 6);
    put(0x80 | (c & 0x3F));
  } else {
    put(0xE0 | c >> 12);
    put(0x80 | (c >> 6 & 0x3F));
    put(0x80 | (c & 0x3F));
  }
  return out;
}

KeyEvent x11KeyEvent(unsigned keyCode, unsigned state, const Utf8Character& typed, bool repeated) {
  const unsigned code = keyCode - kFirstKernelKeyCode;
  const bool ctrl = (state & ControlMask) != 0;
  const bool alt = (state & kAltMask) != 0;
  if (code == kKernelPause) return ctrl ? KeyEvent::hostKey(KeyEvent::Meaning::CtrlBreak, repeated) : KeyEvent{};
  if ((code == kKernelEnter || code == kKernelFirstGrey) && alt) {
    return KeyEvent::hostKey(KeyEvent::Meaning::ToggleFullscreen, repeated);
  }
  const auto key = pcKeyAtKernelCode(code);
  const bool types = typesText(state);
  if (!key && (!types || typed.length == 0)) return {};
  const bool altGr = (state & kAltGrMask) != 0;
  KeyEvent event;
  event.meaning = KeyEvent::Meaning::PcKey;
  event.position = key.value_or(PcKey{});
  event.state = {(state & ShiftMask) != 0, ctrl, alt || altGr, (state & LockMask) != 0, (state & kNumLockMask) != 0};
  event.altGr = altGr && !alt;
  event.typed = types ? typed.text() : std::string_view{};
  return event;
}

}  // namespace selfshow
