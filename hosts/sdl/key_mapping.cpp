#include "hosts/sdl/key_mapping.h"

#include <array>

namespace selfshow {

namespace {

constexpr PcKey main(std::uint8_t scanCode) { return {scanCode, false}; }
constexpr PcKey grey(std::uint8_t scanCode) { return {scanCode, true}; }

// SDL's scancodes follow the USB keyboard's usage codes; from 4 (A) to 100
// (the key beside the left Shift of a 102-key keyboard) they name the keys
// of a PC keyboard, here by their PC scan codes. 0 where the PC keyboard has
// no key, or one that goes to no buffer (the locks, Print Screen, Pause).
// clang-format off
constexpr std::array<PcKey, 101> kPcKeys = {{
    {}, {}, {}, {},
    // A to Z
    main(0x1E), main(0x30), main(0x2E), main(0x20), main(0x12), main(0x21), main(0x22), main(0x23), main(0x17),
    main(0x24), main(0x25), main(0x26), main(0x32), main(0x31), main(0x18), main(0x19), main(0x10), main(0x13),
    main(0x1F), main(0x14), main(0x16), main(0x2F), main(0x11), main(0x2D), main(0x15), main(0x2C),
    // 1 to 0
    main(0x02), main(0x03), main(0x04), main(0x05), main(0x06), main(0x07), main(0x08), main(0x09), main(0x0A), main(0x0B),
    // Enter, Esc, Backspace, Tab, space, - = [ ] \, the non-US #, ; ' ` , . /
    main(0x1C), main(0x01), main(0x0E), main(0x0F), main(0x39), main(0x0C), main(0x0D), main(0x1A), main(0x1B),
    main(0x2B), main(0x2B), main(0x27), main(0x28), main(0x29), main(0x33), main(0x34), main(0x35),
    {},  // Caps Lock
    // F1 to F12
    main(0x3B), main(0x3C), main(0x3D), main(0x3E), main(0x3F), main(0x40), main(0x41), main(0x42), main(0x43),
    main(0x44), main(0x57), main(0x58),
    {}, {}, {},  // Print Screen, Scroll Lock, Pause
    // Insert, Home, PgUp, Delete, End, PgDn, Right, Left, Down, Up
    grey(0x52), grey(0x47), grey(0x49), grey(0x53), grey(0x4F), grey(0x51), grey(0x4D), grey(0x4B), grey(0x50), grey(0x48),
    {},  // Num Lock
    // keypad / * - + Enter 1 2 3 4 5 6 7 8 9 0 .
    grey(0x35), main(0x37), main(0x4A), main(0x4E), grey(0x1C), main(0x4F), main(0x50), main(0x51), main(0x4B),
    main(0x4C), main(0x4D), main(0x47), main(0x48), main(0x49), main(0x52), main(0x53),
    main(0x56),  // the key beside the left Shift
}};
// clang-format on

bool isModifierOrLock(SDL_Scancode key) {
  return (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) || key == SDL_SCANCODE_CAPSLOCK ||
         key == SDL_SCANCODE_NUMLOCKCLEAR || key == SDL_SCANCODE_SCROLLLOCK || key == SDL_SCANCODE_MODE;
}

KeyPress hostKey(KeyPress::Kind kind) {
  KeyPress press;
  press.kind = kind;
  return press;
}

}  // namespace

std::optional<PcKey> pcKeyAt(SDL_Scancode position) {
  const auto index = static_cast<std::size_t>(position);
  if (index >= kPcKeys.size() || kPcKeys[index].scanCode == 0) return std::nullopt;
  return kPcKeys[index];
}

KeyPress meaningOfKeyDown(const SDL_Keysym& k) {
  if (isModifierOrLock(k.scancode)) return {};
  const bool ctrl = (k.mod & KMOD_CTRL) != 0;
  const bool leftAlt = (k.mod & KMOD_LALT) != 0;
  if (k.scancode == SDL_SCANCODE_PAUSE) return ctrl ? hostKey(KeyPress::Kind::CtrlBreak) : KeyPress{};
  if ((k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) && leftAlt) {
    return hostKey(KeyPress::Kind::ToggleFullscreen);
  }
  const auto key = pcKeyAt(k.scancode);
  if (!key) return {};
  const bool altGr = (k.mod & (KMOD_RALT | KMOD_MODE)) != 0;
  const ShiftState state{(k.mod & KMOD_SHIFT) != 0, ctrl, leftAlt || altGr, (k.mod & KMOD_CAPS) != 0,
                         (k.mod & KMOD_NUM) != 0};
  return {KeyPress::Kind::PcKey, *key, state, altGr && !leftAlt};
}

}  // namespace selfshow
