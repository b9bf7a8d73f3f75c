#include "hosts/sdl/key_mapping.h"

#include <gtest/gtest.h>

#include <optional>

namespace selfshow {
namespace {

using Kind = KeyPress::Kind;

constexpr std::uint16_t kNoMod = KMOD_NONE;
constexpr std::uint16_t kCtrl = KMOD_LCTRL;
constexpr std::uint16_t kShift = KMOD_LSHIFT;
constexpr std::uint16_t kAlt = KMOD_LALT;
constexpr std::uint16_t kAltGr = KMOD_RALT;
constexpr std::uint16_t kNum = KMOD_NUM;
constexpr std::uint16_t kCaps = KMOD_CAPS;

// What a key press puts in the BIOS buffer by its position: the SDL
// scancode's PC key through the BIOS's table (the US words a typing key falls
// back on, and every other key's own).
struct KeyCase {
  const char* name;
  SDL_Scancode scancode;
  std::uint16_t mod;
  std::optional<std::uint16_t> word;
  bool typing = false;  // waits for the layout's text
};

TEST(KeyMapping, GivesEachPositionItsBiosWord) {
  const KeyCase cases[] = {
      {"a", SDL_SCANCODE_A, kNoMod, 0x1E61, true},
      {"A, shifted", SDL_SCANCODE_A, kShift, 0x1E41, true},
      {"A, Caps Lock", SDL_SCANCODE_A, kCaps, 0x1E41, true},
      {"a, Caps Lock and Shift", SDL_SCANCODE_A, kCaps | kShift, 0x1E61, true},
      {"1, Caps Lock", SDL_SCANCODE_1, kCaps, 0x0231, true},
      {"! is Shift+1", SDL_SCANCODE_1, kShift, 0x0221, true},
      {"space", SDL_SCANCODE_SPACE, kNoMod, 0x3920, true},
      {"AltGr+q types, as Alt+Q where it cannot", SDL_SCANCODE_Q, kAltGr, 0x1000, true},
      {"the key beside the left Shift", SDL_SCANCODE_NONUSBACKSLASH, kNoMod, 0x565C, true},
      // Ctrl and Alt go by the position, whatever the layout.
      {"Ctrl+A", SDL_SCANCODE_A, kCtrl, 0x1E01},
      {"Ctrl+C is 03h", SDL_SCANCODE_C, kCtrl, 0x2E03},
      {"Ctrl+[", SDL_SCANCODE_LEFTBRACKET, kCtrl, 0x1A1B},
      {"Ctrl+2 is NUL", SDL_SCANCODE_2, kCtrl, 0x0300},
      {"Ctrl+1 is nothing", SDL_SCANCODE_1, kCtrl, std::nullopt},
      {"Alt+A", SDL_SCANCODE_A, kAlt, 0x1E00},
      {"Alt+1", SDL_SCANCODE_1, kAlt, 0x7800},
      {"Alt+=", SDL_SCANCODE_EQUALS, kAlt, 0x8300},
      // Extended keys: character 0 and the scan code.
      {"Left", SDL_SCANCODE_LEFT, kNoMod, 0x4B00},
      {"Left, Num Lock on", SDL_SCANCODE_LEFT, kNum, 0x4B00},
      {"Ctrl+Left", SDL_SCANCODE_LEFT, kCtrl, 0x7300},
      {"Alt+Home", SDL_SCANCODE_HOME, kAlt, 0x9700},
      {"Insert", SDL_SCANCODE_INSERT, kNoMod, 0x5200},
      {"F1", SDL_SCANCODE_F1, kNoMod, 0x3B00},
      {"Shift+F1", SDL_SCANCODE_F1, kShift, 0x5400},
      {"F11", SDL_SCANCODE_F11, kNoMod, 0x8500},
      {"Alt+F12", SDL_SCANCODE_F12, kAlt, 0x8C00},
      // The keypad: a cursor block, digits with Num Lock, Shift turning it round.
      {"keypad 4", SDL_SCANCODE_KP_4, kNoMod, 0x4B00},
      {"keypad 4, Num Lock on", SDL_SCANCODE_KP_4, kNum, 0x4B34},
      {"keypad 4, Num Lock on, Shift", SDL_SCANCODE_KP_4, kNum | kShift, 0x4B00},
      {"keypad 5", SDL_SCANCODE_KP_5, kNoMod, 0x4C00},
      {"keypad -", SDL_SCANCODE_KP_MINUS, kNoMod, 0x4A2D},
      {"keypad /", SDL_SCANCODE_KP_DIVIDE, kNoMod, 0x352F},
      // Keys with control characters of their own.
      {"Enter", SDL_SCANCODE_RETURN, kNoMod, 0x1C0D},
      {"Ctrl+Enter", SDL_SCANCODE_RETURN, kCtrl, 0x1C0A},
      {"keypad Enter", SDL_SCANCODE_KP_ENTER, kNoMod, 0x1C0D},
      {"Esc", SDL_SCANCODE_ESCAPE, kNoMod, 0x011B},
      {"Backspace", SDL_SCANCODE_BACKSPACE, kNoMod, 0x0E08},
      {"Tab", SDL_SCANCODE_TAB, kNoMod, 0x0F09},
      {"Shift+Tab", SDL_SCANCODE_TAB, kShift, 0x0F00},
  };
  for (const auto& c : cases) {
    SDL_Keysym keysym{};
    keysym.scancode = c.scancode;
    keysym.mod = c.mod;
    const KeyPress press = meaningOfKeyDown(keysym);
    ASSERT_EQ(press.kind, Kind::PcKey) << c.name;
    EXPECT_EQ(biosKeyWord(press.key, press.state), c.word) << c.name;
    EXPECT_EQ(isTypingKey(press.key) && !press.state.ctrl && (!press.state.alt || press.altGr), c.typing) << c.name;
  }
}

TEST(KeyMapping, KeepsTheHostsOwnKeysAndIgnoresTheRest) {
  const struct {
    const char* name;
    SDL_Scancode scancode;
    std::uint16_t mod;
    Kind kind;
  } cases[] = {
      {"Shift alone", SDL_SCANCODE_LSHIFT, kShift, Kind::Nothing},
      {"Ctrl alone", SDL_SCANCODE_RCTRL, KMOD_RCTRL, Kind::Nothing},
      {"Caps Lock", SDL_SCANCODE_CAPSLOCK, kNoMod, Kind::Nothing},
      {"Pause", SDL_SCANCODE_PAUSE, kNoMod, Kind::Nothing},
      {"Print Screen", SDL_SCANCODE_PRINTSCREEN, kNoMod, Kind::Nothing},
      {"a key no PC has", SDL_SCANCODE_F13, kNoMod, Kind::Nothing},
      {"Ctrl+Break", SDL_SCANCODE_PAUSE, kCtrl, Kind::CtrlBreak},
      {"Alt+Enter", SDL_SCANCODE_RETURN, kAlt, Kind::ToggleFullscreen},
  };
  for (const auto& c : cases) {
    SDL_Keysym keysym{};
    keysym.scancode = c.scancode;
    keysym.mod = c.mod;
    EXPECT_EQ(meaningOfKeyDown(keysym).kind, c.kind) << c.name;
  }
}

}  // namespace
}  // namespace selfshow
