#include "hosts/sdl/key_mapping.h"

#include <gtest/gtest.h>

namespace selfshow {
namespace {

using Kind = KeyPress::Kind;

TEST(KeyMapping, FindsThePcKeyAtEachPosition) {
  const struct {
    SDL_Scancode position;
    PcKey key;
  } cases[] = {
      {SDL_SCANCODE_A, {0x1E, false}},         {SDL_SCANCODE_Q, {0x10, false}},
      {SDL_SCANCODE_Z, {0x2C, false}},         {SDL_SCANCODE_1, {0x02, false}},
      {SDL_SCANCODE_0, {0x0B, false}},         {SDL_SCANCODE_RETURN, {0x1C, false}},
      {SDL_SCANCODE_ESCAPE, {0x01, false}},    {SDL_SCANCODE_SPACE, {0x39, false}},
      {SDL_SCANCODE_SLASH, {0x35, false}},     {SDL_SCANCODE_F1, {0x3B, false}},
      {SDL_SCANCODE_F12, {0x58, false}},       {SDL_SCANCODE_INSERT, {0x52, true}},
      {SDL_SCANCODE_UP, {0x48, true}},         {SDL_SCANCODE_KP_DIVIDE, {0x35, true}},
      {SDL_SCANCODE_KP_ENTER, {0x1C, true}},   {SDL_SCANCODE_KP_7, {0x47, false}},
      {SDL_SCANCODE_KP_PERIOD, {0x53, false}}, {SDL_SCANCODE_NONUSBACKSLASH, {0x56, false}},
  };
  for (const auto& c : cases) EXPECT_EQ(pcKeyAt(c.position), c.key) << SDL_GetScancodeName(c.position);
  EXPECT_EQ(pcKeyAt(SDL_SCANCODE_F13), std::nullopt);
  EXPECT_EQ(pcKeyAt(SDL_SCANCODE_CAPSLOCK), std::nullopt);
}

TEST(KeyMapping, GivesTheBiosTheShiftStateAndTheLayoutItsAltGr) {
  const struct {
    const char* name;
    std::uint16_t mod;
    ShiftState state;
    bool altGr;
  } cases[] = {
      {"alone", KMOD_NONE, {}, false},
      {"Shift, Caps Lock, Num Lock", KMOD_RSHIFT | KMOD_CAPS | KMOD_NUM, {true, false, false, true, true}, false},
      {"Ctrl", KMOD_LCTRL, {false, true, false, false, false}, false},
      {"left Alt", KMOD_LALT, {false, false, true, false, false}, false},
      {"AltGr: Alt to the BIOS", KMOD_RALT, {false, false, true, false, false}, true},
      {"both Alts: Alt", KMOD_LALT | KMOD_RALT, {false, false, true, false, false}, false},
  };
  for (const auto& c : cases) {
    SDL_Keysym keysym{};
    keysym.scancode = SDL_SCANCODE_A;
    keysym.mod = c.mod;
    const KeyPress press = meaningOfKeyDown(keysym);
    ASSERT_EQ(press.kind, Kind::PcKey) << c.name;
    EXPECT_EQ(press.state.shift, c.state.shift) << c.name;
    EXPECT_EQ(press.state.ctrl, c.state.ctrl) << c.name;
    EXPECT_EQ(press.state.alt, c.state.alt) << c.name;
    EXPECT_EQ(press.state.capsLock, c.state.capsLock) << c.name;
    EXPECT_EQ(press.state.numLock, c.state.numLock) << c.name;
    EXPECT_EQ(press.altGr, c.altGr) << c.name;
  }
}

TEST(KeyMapping, KeepsTheHostsOwnKeysAndIgnoresTheRest) {
  const struct {
    const char* name;
    SDL_Scancode scancode;
    std::uint16_t mod;
    Kind kind;
  } cases[] = {
      {"Shift alone", SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, Kind::Nothing},
      {"Ctrl alone", SDL_SCANCODE_RCTRL, KMOD_RCTRL, Kind::Nothing},
      {"Caps Lock", SDL_SCANCODE_CAPSLOCK, KMOD_NONE, Kind::Nothing},
      {"Pause", SDL_SCANCODE_PAUSE, KMOD_NONE, Kind::Nothing},
      {"Print Screen", SDL_SCANCODE_PRINTSCREEN, KMOD_NONE, Kind::Nothing},
      {"a key no PC has", SDL_SCANCODE_F13, KMOD_NONE, Kind::Nothing},
      {"Ctrl+Break", SDL_SCANCODE_PAUSE, KMOD_LCTRL, Kind::CtrlBreak},
      {"Alt+Enter", SDL_SCANCODE_RETURN, KMOD_LALT, Kind::ToggleFullscreen},
      {"Alt+keypad Enter", SDL_SCANCODE_KP_ENTER, KMOD_LALT, Kind::ToggleFullscreen},
      {"AltGr+Enter goes to the PC", SDL_SCANCODE_RETURN, KMOD_RALT, Kind::PcKey},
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
