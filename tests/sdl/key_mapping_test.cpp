/*
 * Checks how SDL's key positions and key events turn into PC keys and into the host's own
 * commands. The position tests look keys up directly, first by known pairs and then by a sweep for
 * gaps. The mapping tests fill in an SDL_Keysym by hand and pass it to sdlKeyEvent, so they need
 * neither a window nor a started SDL. The tests share no state and can run in any order.
 */
#include "hosts/sdl/key_mapping.h"

#include <gtest/gtest.h>

#include <string_view>

#include "hosts/shared/key_positions.h"

namespace selfshow {
namespace {

using Kind = KeyEvent::Meaning;

// The one table of key positions, keyed by USB usage, read through SDL's
// scancodes and through the browser's names for the same places.
TEST(KeyPositions, FindsThePcKeyAtEachPositionBySdlScancodeAndByDomCode) {
  // The flag in a PcKey tells apart keys that share a scan code: 0x1C is Enter without it and
  // keypad Enter with it, and 0x35 and 0x53 are paired in the same way. The reverse also occurs:
  // Backslash and the non-US hash key are two positions with one PC key, 0x2B.
  const struct {
    SDL_Scancode position;
    std::string_view code;
    PcKey key;
  } cases[] = {
      {SDL_SCANCODE_A, "KeyA", {0x1E, false}},
      {SDL_SCANCODE_Q, "KeyQ", {0x10, false}},
      {SDL_SCANCODE_Z, "KeyZ", {0x2C, false}},
      {SDL_SCANCODE_1, "Digit1", {0x02, false}},
      {SDL_SCANCODE_0, "Digit0", {0x0B, false}},
      {SDL_SCANCODE_RETURN, "Enter", {0x1C, false}},
      {SDL_SCANCODE_ESCAPE, "Escape", {0x01, false}},
      {SDL_SCANCODE_SPACE, "Space", {0x39, false}},
      {SDL_SCANCODE_BACKSLASH, "Backslash", {0x2B, false}},
      {SDL_SCANCODE_NONUSHASH, "IntlHash", {0x2B, false}},
      {SDL_SCANCODE_SLASH, "Slash", {0x35, false}},
      {SDL_SCANCODE_F1, "F1", {0x3B, false}},
      {SDL_SCANCODE_F12, "F12", {0x58, false}},
      {SDL_SCANCODE_INSERT, "Insert", {0x52, true}},
      {SDL_SCANCODE_DELETE, "Delete", {0x53, true}},
      {SDL_SCANCODE_UP, "ArrowUp", {0x48, true}},
      {SDL_SCANCODE_KP_DIVIDE, "NumpadDivide", {0x35, true}},
      {SDL_SCANCODE_KP_MULTIPLY, "NumpadMultiply", {0x37, false}},
      {SDL_SCANCODE_KP_ENTER, "NumpadEnter", {0x1C, true}},
      {SDL_SCANCODE_KP_7, "Numpad7", {0x47, false}},
      {SDL_SCANCODE_KP_PERIOD, "NumpadDecimal", {0x53, false}},
      {SDL_SCANCODE_NONUSBACKSLASH, "IntlBackslash", {0x56, false}},
  };
  for (const auto& c : cases) {
    // SDL numbers its scancodes by USB keyboard usage, so a plain cast is enough to look one up.
    EXPECT_EQ(pcKeyAtUsage(static_cast<unsigned>(c.position)), c.key) << SDL_GetScancodeName(c.position);
    EXPECT_EQ(pcKeyOfCode(c.code), c.key) << c.code;
  }
  for (const SDL_Scancode none : {SDL_SCANCODE_F13, SDL_SCANCODE_CAPSLOCK, SDL_SCANCODE_PAUSE, SDL_SCANCODE_LSHIFT}) {
    EXPECT_EQ(pcKeyAtUsage(static_cast<unsigned>(none)), std::nullopt) << SDL_GetScancodeName(none);
  }
  // The lookup must match the whole name and its case: "keya" finds nothing though "KeyA" does,
  // and an empty name finds nothing either.
  for (const std::string_view none : {"F13", "CapsLock", "Pause", "ShiftLeft", "keya", ""}) {
    EXPECT_EQ(pcKeyOfCode(none), std::nullopt) << none;
  }
}

// Every key a PC keyboard has, as SDL names its position, has its place in
// the table: the table misses no key between A and the 102-key keyboard's
// extra one, apart from those that go to no buffer.
TEST(KeyPositions, CoversEveryBufferedPcKeyOfSdlsKeyboard) {
  // The range runs over consecutive usages, 4 to 100. Shift, Ctrl and Alt have usages from 224 up,
  // so they need no place among the exceptions below.
  for (int usage = SDL_SCANCODE_A; usage <= SDL_SCANCODE_NONUSBACKSLASH; ++usage) {
    const auto position = static_cast<SDL_Scancode>(usage);
    const bool unbuffered = position == SDL_SCANCODE_CAPSLOCK || position == SDL_SCANCODE_PRINTSCREEN ||
                            position == SDL_SCANCODE_SCROLLLOCK || position == SDL_SCANCODE_PAUSE ||
                            position == SDL_SCANCODE_NUMLOCKCLEAR;
    // Comparing for equality checks both directions: a buffered key missing from the table fails,
    // and so does an unbuffered key that has gained an entry.
    EXPECT_EQ(pcKeyAtUsage(static_cast<unsigned>(usage)).has_value(), !unbuffered) << SDL_GetScancodeName(position);
  }
}

// Right Alt alone counts as Alt in the shift state and also sets altGr. With left Alt held as
// well, altGr stays false and the press is a plain Alt press.
TEST(KeyMapping, GivesTheBiosTheShiftStateAndTheLayoutItsAltGr) {
  // The ShiftState values are given by position, Shift, Ctrl and Alt first and then the two locks,
  // so reordering that struct's fields would change what these rows mean.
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
    // The A key has no meaning of its own to the host. With Enter, the left Alt row would give
    // ToggleFullscreen instead of a PC key.
    keysym.scancode = SDL_SCANCODE_A;
    keysym.mod = c.mod;
    const KeyEvent press = sdlKeyEvent(keysym, false);
    ASSERT_EQ(press.meaning, Kind::PcKey) << c.name;
    EXPECT_EQ(press.state.shift, c.state.shift) << c.name;
    EXPECT_EQ(press.state.ctrl, c.state.ctrl) << c.name;
    EXPECT_EQ(press.state.alt, c.state.alt) << c.name;
    EXPECT_EQ(press.state.capsLock, c.state.capsLock) << c.name;
    EXPECT_EQ(press.state.numLock, c.state.numLock) << c.name;
    EXPECT_EQ(press.altGr, c.altGr) << c.name;
  }
}

TEST(KeyMapping, KeepsTheHostsOwnKeysAndIgnoresTheRest) {
  // Pause counts only together with Ctrl, as Ctrl+Break. Either Enter key toggles fullscreen with
  // left Alt, while right Alt leaves the key to the PC. The last three rows are repeats of a held
  // key: the host's commands must not fire again, or holding Alt+Enter would keep switching
  // fullscreen back and forth, but a PC key goes on repeating.
  const struct {
    const char* name;
    SDL_Scancode scancode;
    std::uint16_t mod;
    Kind kind;
    bool repeated = false;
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
      {"Ctrl+Break held", SDL_SCANCODE_PAUSE, KMOD_LCTRL, Kind::Nothing, true},
      {"Alt+Enter held", SDL_SCANCODE_RETURN, KMOD_LALT, Kind::Nothing, true},
      {"a PC key held repeats, as the BIOS's does", SDL_SCANCODE_UP, KMOD_NONE, Kind::PcKey, true},
  };
  for (const auto& c : cases) {
    SDL_Keysym keysym{};
    keysym.scancode = c.scancode;
    keysym.mod = c.mod;
    // Only the meaning is compared here; the shift state that goes with a press is covered by the
    // test above.
    EXPECT_EQ(sdlKeyEvent(keysym, c.repeated).meaning, c.kind) << c.name;
  }
}

}  // namespace
}  // namespace selfshow
