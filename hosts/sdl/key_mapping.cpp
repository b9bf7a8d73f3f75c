/*
 * Sorts a key press into an empty event, a host key or a PC key with its modifiers. The host's own
 * combinations are tested before the position lookup, which would otherwise take them as plain
 * keys.
 */
#include "hosts/sdl/key_mapping.h"

#include "hosts/shared/key_positions.h"

namespace selfshow {

using Meaning = KeyEvent::Meaning;

namespace {

// The range relies on SDL numbering the modifiers in a row, left Ctrl to right GUI.
bool isModifierOrLock(SDL_Scancode key) {
  return (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) || key == SDL_SCANCODE_CAPSLOCK ||
         key == SDL_SCANCODE_NUMLOCKCLEAR || key == SDL_SCANCODE_SCROLLLOCK || key == SDL_SCANCODE_MODE;
}

}  // namespace

KeyEvent sdlKeyEvent(const SDL_Keysym& k, bool repeated) {
  if (isModifierOrLock(k.scancode)) return {};
  const bool ctrl = (k.mod & KMOD_CTRL) != 0;
  const bool leftAlt = (k.mod & KMOD_LALT) != 0;
  if (k.scancode == SDL_SCANCODE_PAUSE) return ctrl ? KeyEvent::hostKey(Meaning::CtrlBreak, repeated) : KeyEvent{};
  // Right Alt does not count here: it is passed on as AltGr below.
  if ((k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) && leftAlt) {
    return KeyEvent::hostKey(Meaning::ToggleFullscreen, repeated);
  }
  // SDL's scancodes are the USB keyboard's usage codes.
  const auto key = pcKeyAtUsage(static_cast<unsigned>(k.scancode));
  // A position without a PC key gives an empty event.
  if (!key) return {};
  const KeyModifiers held{.shift = (k.mod & KMOD_SHIFT) != 0,
                          .ctrl = ctrl,
                          .leftAlt = leftAlt,
                          .altGr = (k.mod & (KMOD_RALT | KMOD_MODE)) != 0,
                          .capsLock = (k.mod & KMOD_CAPS) != 0,
                          .numLock = (k.mod & KMOD_NUM) != 0};
  return KeyEvent::pcKey(*key, held, std::nullopt);
}

}  // namespace selfshow
