#include "hosts/sdl/key_mapping.h"

#include <gtest/gtest.h>

#include <vector>

namespace selfshow {
namespace {

using Kind = KeyMeaning::Kind;

struct KeyCase {
  const char* name;
  SDL_Scancode scancode;
  SDL_Keycode sym;
  std::uint16_t mod;
  KeyMeaning expected;
};

constexpr std::uint16_t kNoMod = KMOD_NONE;
constexpr std::uint16_t kCtrl = KMOD_LCTRL;
constexpr std::uint16_t kShift = KMOD_LSHIFT;
constexpr std::uint16_t kAlt = KMOD_LALT;
constexpr std::uint16_t kAltGr = KMOD_RALT;
constexpr std::uint16_t kNum = KMOD_NUM;

KeyMeaning key(std::uint16_t code) { return {Kind::Key, code}; }
KeyMeaning text(std::uint8_t scan) { return {Kind::AwaitText, static_cast<std::uint16_t>(scan << 8)}; }
constexpr KeyMeaning kNothing{};

TEST(KeyMapping, GivesTheBiosCodeOfEachKeyPress) {
  const KeyCase cases[] = {
      // Typing keys wait for the layout's character; the scan code is the position's.
      {"a", SDL_SCANCODE_A, SDLK_a, kNoMod, text(0x1E)},
      {"A, shifted", SDL_SCANCODE_A, SDLK_a, kShift, text(0x1E)},
      {"a on AZERTY", SDL_SCANCODE_Q, SDLK_a, kNoMod, text(0x10)},
      {"space", SDL_SCANCODE_SPACE, SDLK_SPACE, kNoMod, text(0x39)},
      {"AltGr+q types", SDL_SCANCODE_Q, SDLK_q, kAltGr, text(0x10)},
      {"keypad 4, Num Lock on", SDL_SCANCODE_KP_4, SDLK_KP_4, kNum, text(0x4B)},
      // Ctrl+letter: the control code, from the layout's letter.
      {"Ctrl+A", SDL_SCANCODE_A, SDLK_a, kCtrl, key(0x1E01)},
      {"Ctrl+C is 03h", SDL_SCANCODE_C, SDLK_c, kCtrl, key(0x2E03)},
      {"Ctrl+A on AZERTY", SDL_SCANCODE_Q, SDLK_a, kCtrl, key(0x1001)},
      {"Ctrl+C on a Cyrillic layout", SDL_SCANCODE_C, 0x0441, kCtrl, key(0x2E03)},
      {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, SDLK_LEFTBRACKET, kCtrl, key(0x1A1B)},
      {"Ctrl+2 is NUL", SDL_SCANCODE_2, SDLK_2, kCtrl, key(0x0300)},
      // Extended keys: character 0 and the scan code.
      {"Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kNoMod, key(0x4B00)},
      {"Ctrl+Left", SDL_SCANCODE_LEFT, SDLK_LEFT, kCtrl, key(0x7300)},
      {"Home", SDL_SCANCODE_HOME, SDLK_HOME, kNoMod, key(0x4700)},
      {"Insert", SDL_SCANCODE_INSERT, SDLK_INSERT, kNoMod, key(0x5200)},
      {"F1", SDL_SCANCODE_F1, SDLK_F1, kNoMod, key(0x3B00)},
      {"Shift+F1", SDL_SCANCODE_F1, SDLK_F1, kShift, key(0x5400)},
      {"F11", SDL_SCANCODE_F11, SDLK_F11, kNoMod, key(0x8500)},
      {"Alt+F12", SDL_SCANCODE_F12, SDLK_F12, kAlt, key(0x8C00)},
      {"keypad 4, Num Lock off", SDL_SCANCODE_KP_4, SDLK_KP_4, kNoMod, key(0x4B00)},
      {"Alt+A", SDL_SCANCODE_A, SDLK_a, kAlt, key(0x1E00)},
      {"Alt+1", SDL_SCANCODE_1, SDLK_1, kAlt, key(0x7800)},
      {"Alt+=", SDL_SCANCODE_EQUALS, SDLK_EQUALS, kAlt, key(0x8300)},
      // Keys with control characters of their own.
      {"Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kNoMod, key(0x1C0D)},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, kNoMod, key(0x1C0D)},
      {"Esc", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, kNoMod, key(0x011B)},
      {"Backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, kNoMod, key(0x0E08)},
      {"Tab", SDL_SCANCODE_TAB, SDLK_TAB, kNoMod, key(0x0F09)},
      {"Shift+Tab", SDL_SCANCODE_TAB, SDLK_TAB, kShift, key(0x0F00)},
      // Nothing for the buffer.
      {"Shift alone", SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift, kNothing},
      {"Ctrl alone", SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL, kNothing},
      {"Caps Lock", SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, kNoMod, kNothing},
      {"Pause", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kNoMod, kNothing},
      {"Print Screen", SDL_SCANCODE_PRINTSCREEN, SDLK_PRINTSCREEN, kNoMod, kNothing},
      // The host's own.
      {"Ctrl+Break", SDL_SCANCODE_PAUSE, SDLK_PAUSE, kCtrl, {Kind::CtrlBreak, 0}},
      {"Alt+Enter", SDL_SCANCODE_RETURN, SDLK_RETURN, kAlt, {Kind::ToggleFullscreen, 0}},
  };
  for (const auto& c : cases) {
    SDL_Keysym keysym{};
    keysym.scancode = c.scancode;
    keysym.sym = c.sym;
    keysym.mod = c.mod;
    const KeyMeaning got = meaningOfKeyDown(keysym);
    EXPECT_EQ(got.kind, c.expected.kind) << c.name;
    EXPECT_EQ(got.code, c.expected.code) << c.name << std::hex << " got " << got.code;
  }
}

std::vector<std::uint16_t> typed(std::uint8_t scan, std::string_view text) {
  std::vector<std::uint16_t> codes;
  forEachTypedKey(scan, text, [&codes](std::uint16_t code) { codes.push_back(code); });
  return codes;
}

TEST(KeyMapping, TypesTheLayoutsCharacterInCodePage437) {
  EXPECT_EQ(typed(0x1E, "a"), (std::vector<std::uint16_t>{0x1E61}));
  EXPECT_EQ(typed(0x1E, "A"), (std::vector<std::uint16_t>{0x1E41}));
  EXPECT_EQ(typed(0x39, " "), (std::vector<std::uint16_t>{0x3920}));
  EXPECT_EQ(typed(0x12, "é"), (std::vector<std::uint16_t>{0x1282}));
  EXPECT_EQ(typed(0x1F, "ß"), (std::vector<std::uint16_t>{0x1FE1}));
  EXPECT_EQ(typed(0x12, "€"), (std::vector<std::uint16_t>{}));  // code page 437 has no euro sign
  // Text of several characters (an input method's): the key's scan code goes
  // with the first.
  EXPECT_EQ(typed(0x1E, "añ"), (std::vector<std::uint16_t>{0x1E61, 0x00A4}));
}

}  // namespace
}  // namespace selfshow
