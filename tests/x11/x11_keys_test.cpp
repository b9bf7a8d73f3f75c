#include "hosts/x11/x11_keys.h"

#include <gtest/gtest.h>
#include <linux/input-event-codes.h>

#include <string_view>

#include "hosts/shared/key_positions.h"
// After the test framework, whose names Xlib's macros (None) would take.
// clang-format off
#include <X11/X.h>
#include <X11/keysym.h>
// clang-format on

namespace selfshow {
namespace {

using Meaning = KeyEvent::Meaning;

// A press of the kernel's key `kernelCode` as X gives it, whose key symbol
// stands for `typed` (a shift key's, a dead key's for nothing).
KeyEvent press(unsigned kernelCode, unsigned state, bool repeated = false, const Utf8Character& typed = {}) {
  return x11KeyEvent(kernelCode + 8, state, typed, repeated);
}

const Utf8Character kTypedA = characterOfKeySym('a');

// Each position by the kernel's name for it (the kernel's own header) against
// the browser's name for the same place: the shared table's PC key, so that
// a key in the X11 window is the key it is in SDL's window and on the page.
TEST(X11Keys, FindTheSharedTablesPcKeyAtEachKernelKeyCode) {
  const struct {
    unsigned kernelCode;
    std::string_view code;
  } cases[] = {
      {KEY_A, "KeyA"},
      {KEY_Z, "KeyZ"},
      {KEY_1, "Digit1"},
      {KEY_0, "Digit0"},
      {KEY_ENTER, "Enter"},
      {KEY_ESC, "Escape"},
      {KEY_BACKSLASH, "Backslash"},
      {KEY_102ND, "IntlBackslash"},
      {KEY_F1, "F1"},
      {KEY_F11, "F11"},
      {KEY_F12, "F12"},
      {KEY_KP7, "Numpad7"},
      {KEY_KPASTERISK, "NumpadMultiply"},
      {KEY_KPDOT, "NumpadDecimal"},
      {KEY_KPENTER, "NumpadEnter"},
      {KEY_KPSLASH, "NumpadDivide"},
      {KEY_HOME, "Home"},
      {KEY_UP, "ArrowUp"},
      {KEY_PAGEUP, "PageUp"},
      {KEY_LEFT, "ArrowLeft"},
      {KEY_RIGHT, "ArrowRight"},
      {KEY_END, "End"},
      {KEY_DOWN, "ArrowDown"},
      {KEY_PAGEDOWN, "PageDown"},
      {KEY_INSERT, "Insert"},
      {KEY_DELETE, "Delete"},
  };
  for (const auto& c : cases) {
    const KeyEvent event = press(c.kernelCode, 0);
    EXPECT_EQ(event.meaning, Meaning::PcKey) << c.code;
    EXPECT_EQ(event.position, pcKeyOfCode(c.code)) << c.code;
  }
}

// The shift keys, the locks and the keys the PC keyboard lacks give the BIOS
// nothing; Pause with Ctrl is Ctrl-Break and Enter with Alt the full-screen
// toggle, once a press.
TEST(X11Keys, GiveTheHostsOwnKeysOnceAPressAndNothingForTheRest) {
  const struct {
    unsigned kernelCode;
    unsigned state;
    bool repeated;
    Meaning meaning;
  } cases[] = {
      {KEY_LEFTSHIFT, 0, false, Meaning::Nothing},
      {KEY_RIGHTCTRL, ControlMask, false, Meaning::Nothing},
      {KEY_RIGHTALT, 0, false, Meaning::Nothing},
      {KEY_CAPSLOCK, 0, false, Meaning::Nothing},
      {KEY_NUMLOCK, 0, false, Meaning::Nothing},
      {KEY_LEFTMETA, ControlMask, false, Meaning::Nothing},
      {KEY_SYSRQ, ControlMask, false, Meaning::Nothing},
      {KEY_PAUSE, 0, false, Meaning::Nothing},
      {KEY_PAUSE, ControlMask, false, Meaning::CtrlBreak},
      {KEY_PAUSE, ControlMask, true, Meaning::Nothing},
      {KEY_ENTER, Mod1Mask, false, Meaning::ToggleFullscreen},
      {KEY_KPENTER, Mod1Mask, false, Meaning::ToggleFullscreen},
      {KEY_ENTER, Mod1Mask, true, Meaning::Nothing},
      {KEY_ENTER, ControlMask, false, Meaning::PcKey},
      {KEY_A, 0, true, Meaning::PcKey},  // a PC key repeats, as the keyboard's typematic does
  };
  for (const auto& c : cases) {
    EXPECT_EQ(press(c.kernelCode, c.state, c.repeated).meaning, c.meaning)
        << c.kernelCode << " " << c.state << " " << c.repeated;
  }
}

// Alt is the BIOS's Alt; AltGr (the fifth modifier) is the layout's shift,
// which types and is no Alt combination. A key types nothing with Ctrl or Alt.
TEST(X11Keys, TellAltFromAltGrAndTypeOnlyAsALayoutTypes) {
  const KeyEvent alt = press(KEY_Q, Mod1Mask, false, kTypedA);
  EXPECT_TRUE(alt.state.alt);
  EXPECT_FALSE(alt.altGr);
  EXPECT_EQ(alt.typed, "");
  const KeyEvent altGr = press(KEY_Q, Mod5Mask, false, kTypedA);
  EXPECT_TRUE(altGr.state.alt);
  EXPECT_TRUE(altGr.altGr);
  EXPECT_EQ(altGr.typed, "a");
  const KeyEvent held = press(KEY_A, ShiftMask | LockMask | Mod2Mask | ControlMask, false, kTypedA);
  EXPECT_TRUE(held.state.shift && held.state.capsLock && held.state.numLock && held.state.ctrl);
  EXPECT_EQ(held.typed, "");
  EXPECT_EQ(press(KEY_A, ShiftMask | LockMask, false, kTypedA).typed, "a");
  EXPECT_EQ(press(KEY_A, 0).typed, "");  // a dead key: the key waits for text that never comes
}

// A key code of no PC position that the layout gives a symbol (xdotool's
// spare key codes) types its character with no key; without one it is nothing.
TEST(X11Keys, TypeTheTextOfAKeyWithNoPcPosition) {
  const Utf8Character euro = characterOfKeySym(XK_EuroSign);
  const KeyEvent typed = x11KeyEvent(250, 0, euro, false);
  EXPECT_EQ(typed.meaning, Meaning::PcKey);
  EXPECT_EQ(typed.position, PcKey{});
  EXPECT_EQ(typed.typed, euro.text());
  EXPECT_EQ(x11KeyEvent(250, 0, Utf8Character{}, false).meaning, Meaning::Nothing);
  EXPECT_EQ(x11KeyEvent(250, ControlMask, euro, false).meaning, Meaning::Nothing);
}

TEST(X11Keys, TypeTheCharacterOfEachKeySymbolThatStandsForOne) {
  const struct {
    unsigned long keySym;
    std::string_view utf8;
  } cases[] = {
      {XK_a, "a"},
      {XK_space, " "},
      {XK_eacute, "\u00e9"},
      {XK_ssharp, "\u00df"},
      {0x10003C0, "\u03c0"},    // a symbol X names by its code point: π
      {0x1002502, "\u2502"},    // │
      {0x10F0000, ""},          // beyond the Basic Multilingual Plane: none code page 437 has
      {XK_EuroSign, "\ufffd"},  // of the symbols X named before Unicode: a character all the same
      {XK_Cyrillic_a, "\ufffd"},
      {XK_Return, ""},
      {XK_dead_acute, ""},
      {XK_Shift_L, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(characterOfKeySym(c.keySym).text(), c.utf8) << std::hex << c.keySym;
}

}  // namespace
}  // namespace selfshow
