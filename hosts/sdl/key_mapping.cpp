#include "hosts/sdl/key_mapping.h"

#include <array>

#include "platform/emulated/cp437.h"
#include "platform/emulated/key_buffer.h"

namespace selfshow {

namespace {

// Which of a key's BIOS codes a press gives, by the modifiers held.
enum Variant : std::size_t { kPlain, kShift, kCtrl, kAlt };

Variant variantOf(std::uint16_t mod) {
  if ((mod & KMOD_LALT) != 0) return kAlt;
  if ((mod & KMOD_CTRL) != 0) return kCtrl;
  if ((mod & KMOD_SHIFT) != 0) return kShift;
  return kPlain;
}

bool altGrHeld(std::uint16_t mod) { return (mod & (KMOD_RALT | KMOD_MODE)) != 0; }

KeyMeaning key(std::uint16_t code) { return {KeyMeaning::Kind::Key, code}; }
KeyMeaning extendedKey(std::uint8_t scan) { return key(keyCode(scan, 0)); }
constexpr KeyMeaning kNothing{};

// The scan code of a key that types a character, by its position on a PC
// keyboard; 0 for every other key.
std::uint8_t typingScanCode(SDL_Scancode key) {
  constexpr std::array<std::uint8_t, 26> kLetters = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};
  if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) return kLetters[static_cast<std::size_t>(key - SDL_SCANCODE_A)];
  if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_0) return static_cast<std::uint8_t>(0x02 + key - SDL_SCANCODE_1);
  switch (key) {
    case SDL_SCANCODE_SPACE: return 0x39;
    case SDL_SCANCODE_MINUS: return 0x0C;
    case SDL_SCANCODE_EQUALS: return 0x0D;
    case SDL_SCANCODE_LEFTBRACKET: return 0x1A;
    case SDL_SCANCODE_RIGHTBRACKET: return 0x1B;
    case SDL_SCANCODE_BACKSLASH: return 0x2B;
    case SDL_SCANCODE_NONUSHASH: return 0x2B;
    case SDL_SCANCODE_SEMICOLON: return 0x27;
    case SDL_SCANCODE_APOSTROPHE: return 0x28;
    case SDL_SCANCODE_GRAVE: return 0x29;
    case SDL_SCANCODE_COMMA: return 0x33;
    case SDL_SCANCODE_PERIOD: return 0x34;
    case SDL_SCANCODE_SLASH: return 0x35;
    case SDL_SCANCODE_NONUSBACKSLASH: return 0x56;
    case SDL_SCANCODE_KP_MULTIPLY: return 0x37;
    case SDL_SCANCODE_KP_MINUS: return 0x4A;
    case SDL_SCANCODE_KP_PLUS: return 0x4E;
    case SDL_SCANCODE_KP_DIVIDE: return 0x35;
    case SDL_SCANCODE_KP_7: return 0x47;
    case SDL_SCANCODE_KP_8: return 0x48;
    case SDL_SCANCODE_KP_9: return 0x49;
    case SDL_SCANCODE_KP_4: return 0x4B;
    case SDL_SCANCODE_KP_5: return 0x4C;
    case SDL_SCANCODE_KP_6: return 0x4D;
    case SDL_SCANCODE_KP_1: return 0x4F;
    case SDL_SCANCODE_KP_2: return 0x50;
    case SDL_SCANCODE_KP_3: return 0x51;
    case SDL_SCANCODE_KP_0: return 0x52;
    case SDL_SCANCODE_KP_PERIOD: return 0x53;
    default: return 0;
  }
}

// Without Num Lock the keypad is a second cursor block.
SDL_Scancode cursorKeyOfKeypad(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_KP_7: return SDL_SCANCODE_HOME;
    case SDL_SCANCODE_KP_8: return SDL_SCANCODE_UP;
    case SDL_SCANCODE_KP_9: return SDL_SCANCODE_PAGEUP;
    case SDL_SCANCODE_KP_4: return SDL_SCANCODE_LEFT;
    case SDL_SCANCODE_KP_6: return SDL_SCANCODE_RIGHT;
    case SDL_SCANCODE_KP_1: return SDL_SCANCODE_END;
    case SDL_SCANCODE_KP_2: return SDL_SCANCODE_DOWN;
    case SDL_SCANCODE_KP_3: return SDL_SCANCODE_PAGEDOWN;
    case SDL_SCANCODE_KP_0: return SDL_SCANCODE_INSERT;
    case SDL_SCANCODE_KP_PERIOD: return SDL_SCANCODE_DELETE;
    default: return key;
  }
}

// Keys that give character 0 and a scan code, plain, with Shift, Ctrl, Alt.
struct ExtendedKey {
  SDL_Scancode key;
  std::array<std::uint8_t, 4> scan;
};
constexpr std::array<ExtendedKey, 22> kExtendedKeys = {{
    {SDL_SCANCODE_F1, {0x3B, 0x54, 0x5E, 0x68}},     {SDL_SCANCODE_F2, {0x3C, 0x55, 0x5F, 0x69}},
    {SDL_SCANCODE_F3, {0x3D, 0x56, 0x60, 0x6A}},     {SDL_SCANCODE_F4, {0x3E, 0x57, 0x61, 0x6B}},
    {SDL_SCANCODE_F5, {0x3F, 0x58, 0x62, 0x6C}},     {SDL_SCANCODE_F6, {0x40, 0x59, 0x63, 0x6D}},
    {SDL_SCANCODE_F7, {0x41, 0x5A, 0x64, 0x6E}},     {SDL_SCANCODE_F8, {0x42, 0x5B, 0x65, 0x6F}},
    {SDL_SCANCODE_F9, {0x43, 0x5C, 0x66, 0x70}},     {SDL_SCANCODE_F10, {0x44, 0x5D, 0x67, 0x71}},
    {SDL_SCANCODE_F11, {0x85, 0x87, 0x89, 0x8B}},    {SDL_SCANCODE_F12, {0x86, 0x88, 0x8A, 0x8C}},
    {SDL_SCANCODE_HOME, {0x47, 0x47, 0x77, 0x97}},   {SDL_SCANCODE_UP, {0x48, 0x48, 0x8D, 0x98}},
    {SDL_SCANCODE_PAGEUP, {0x49, 0x49, 0x84, 0x99}}, {SDL_SCANCODE_LEFT, {0x4B, 0x4B, 0x73, 0x9B}},
    {SDL_SCANCODE_RIGHT, {0x4D, 0x4D, 0x74, 0x9D}},  {SDL_SCANCODE_END, {0x4F, 0x4F, 0x75, 0x9F}},
    {SDL_SCANCODE_DOWN, {0x50, 0x50, 0x91, 0xA0}},   {SDL_SCANCODE_PAGEDOWN, {0x51, 0x51, 0x76, 0xA1}},
    {SDL_SCANCODE_INSERT, {0x52, 0x52, 0x92, 0xA2}}, {SDL_SCANCODE_DELETE, {0x53, 0x53, 0x93, 0xA3}},
}};

// Keys whose BIOS code is a control character, plain, with Shift, Ctrl, Alt.
struct ControlKey {
  SDL_Scancode key;
  std::array<std::uint16_t, 4> code;
};
constexpr std::array<ControlKey, 5> kControlKeys = {{
    {SDL_SCANCODE_ESCAPE, {0x011B, 0x011B, 0x011B, 0x0100}},
    {SDL_SCANCODE_BACKSPACE, {0x0E08, 0x0E08, 0x0E7F, 0x0E00}},
    {SDL_SCANCODE_TAB, {0x0F09, 0x0F00, 0x9400, 0xA500}},
    {SDL_SCANCODE_RETURN, {0x1C0D, 0x1C0D, 0x1C0A, 0x1C0D}},
    {SDL_SCANCODE_KP_ENTER, {0x1C0D, 0x1C0D, 0x1C0A, 0x1C0D}},
}};

bool isModifierOrLock(SDL_Scancode key) {
  return (key >= SDL_SCANCODE_LCTRL && key <= SDL_SCANCODE_RGUI) || key == SDL_SCANCODE_CAPSLOCK ||
         key == SDL_SCANCODE_NUMLOCKCLEAR || key == SDL_SCANCODE_SCROLLLOCK || key == SDL_SCANCODE_MODE;
}

// Ctrl with a typing key: the letters give 01h to 1Ah, taken from the
// layout, or from the key's position where the layout's letter is not Latin.
KeyMeaning ctrlTypingKey(const SDL_Keysym& k, std::uint8_t scan) {
  SDL_Keycode letter = k.sym;
  if ((letter < SDLK_a || letter > SDLK_z) && k.scancode >= SDL_SCANCODE_A && k.scancode <= SDL_SCANCODE_Z) {
    letter = SDLK_a + (k.scancode - SDL_SCANCODE_A);
  }
  if (letter >= SDLK_a && letter <= SDLK_z) return key(keyCode(scan, static_cast<std::uint8_t>(letter - SDLK_a + 1)));
  switch (k.sym) {
    case SDLK_LEFTBRACKET: return key(keyCode(scan, 0x1B));
    case SDLK_BACKSLASH: return key(keyCode(scan, 0x1C));
    case SDLK_RIGHTBRACKET: return key(keyCode(scan, 0x1D));
    case SDLK_6: return key(keyCode(scan, 0x1E));
    case SDLK_MINUS: return key(keyCode(scan, 0x1F));
    case SDLK_2: return extendedKey(0x03);  // the NUL character
    case SDLK_SPACE: return key(keyCode(scan, ' '));
    default: return kNothing;
  }
}

// Alt with a typing key: character 0 and the key's scan code, but the digit
// row has codes of its own.
KeyMeaning altTypingKey(SDL_Scancode k, std::uint8_t scan) {
  if (k >= SDL_SCANCODE_1 && k <= SDL_SCANCODE_0) return extendedKey(static_cast<std::uint8_t>(0x78 + k - SDL_SCANCODE_1));
  if (k == SDL_SCANCODE_MINUS) return extendedKey(0x82);
  if (k == SDL_SCANCODE_EQUALS) return extendedKey(0x83);
  if (k == SDL_SCANCODE_SPACE) return key(keyCode(scan, ' '));
  return extendedKey(scan);
}

}  // namespace

KeyMeaning meaningOfKeyDown(const SDL_Keysym& k) {
  if (isModifierOrLock(k.scancode)) return kNothing;
  const Variant variant = variantOf(k.mod);
  if (k.scancode == SDL_SCANCODE_PAUSE) {
    return (k.mod & KMOD_CTRL) != 0 ? KeyMeaning{KeyMeaning::Kind::CtrlBreak, 0} : kNothing;
  }
  if ((k.scancode == SDL_SCANCODE_RETURN || k.scancode == SDL_SCANCODE_KP_ENTER) && variant == kAlt) {
    return {KeyMeaning::Kind::ToggleFullscreen, 0};
  }

  const SDL_Scancode position = (k.mod & KMOD_NUM) != 0 ? k.scancode : cursorKeyOfKeypad(k.scancode);
  for (const auto& e : kExtendedKeys) {
    if (e.key == position) return extendedKey(e.scan[variant]);
  }
  for (const auto& c : kControlKeys) {
    if (c.key == position) return key(c.code[variant]);
  }

  const std::uint8_t scan = typingScanCode(position);
  if (scan == 0) return kNothing;
  if (altGrHeld(k.mod) && variant != kAlt) return {KeyMeaning::Kind::AwaitText, keyCode(scan, 0)};
  switch (variant) {
    case kAlt: return altTypingKey(position, scan);
    case kCtrl: return ctrlTypingKey(k, scan);
    default: return {KeyMeaning::Kind::AwaitText, keyCode(scan, 0)};
  }
}

std::optional<std::uint8_t> cp437FromUtf8(std::string_view character) {
  // Every byte but NUL, which shows as a blank like the space.
  for (unsigned byte = 1; byte < 256; ++byte) {
    if (cp437ToUtf8(static_cast<std::uint8_t>(byte)) == character) return static_cast<std::uint8_t>(byte);
  }
  return std::nullopt;
}

}  // namespace selfshow
