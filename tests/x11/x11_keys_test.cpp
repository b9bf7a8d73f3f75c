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

using Kind = X11KeyMeaning::Kind;

// The kernel's key codes as X gives them.
constexpr unsigned xKeyCode(unsigned kernelCode) { return kernelCode + 8; }

// Each position by the kernel's name for it (the kernel's own header) against
// the browser's name for the same place: the shared table's PC key, so that
// a key in the X11 window is the key it is in SDL's window and on the page.
TEST(X11Keys, FindTheSharedTablesPcKeyAtEachKernelKeyCode) {
  const struct {
    unsigned kernelCode;
    std::string_view code;
  } cases[] = {
      {KEY_A, "KeyA"},          {KEY_Z, "KeyZ"},
      {KEY_1, "Digit1"},        {KEY_0, "Digit0"},
      {KEY_ENTER, "Enter"},     {KEY_ESC, "Escape"},
      {KEY_BACKSLASH, "Backslash"}, {KEY_102ND, "IntlBackslash"},
      {KEY_F1, "F1"},           {KEY_F11, "F11"},
      {KEY_F12, "F12"},         {KEY_KP7, "Numpad7"},
      {KEY_KPASTERISK, "NumpadMultiply"}, {KEY_KPDOT, "NumpadDecimal"},
      {KEY_KPENTER, "NumpadEnter"}, {KEY_KPSLASH, "NumpadDivide"},
      {KEY_HOME, "Home"},       {KEY_UP, "ArrowUp"},
      {KEY_PAGEUP, "PageUp"},   {KEY_LEFT, "ArrowLeft"},
      {KEY_RIGHT, "ArrowRight"}, {KEY_END, "End"},
      {KEY_DOWN, "ArrowDown"},  {KEY_PAGEDOWN, "PageDown"},
      {KEY_INSERT, "Insert"},   {KEY_DELETE, "Delete"},
  };
  for (const auto& c : cases) {
    const X11KeyMeaning meaning = meaningOfX11Key(xKeyCode(c.kernelCode), 0);
    EXPECT_EQ(meaning.kind, Kind::PcKey) << c.code;
    EXPECT_EQ(meaning.key, pcKeyOfCode(c.code)) << c.code;
  }
}

// The shift keys, the locks and the keys the PC keyboard lacks give the BIOS
// nothing; Pause with Ctrl is Ctrl-Break and Enter with Alt the full-screen
// toggle.
TEST(X11Keys, GiveTheHostsOwnKeysAndNothingForTheRest) {
  const struct {
    unsigned kernelCode;
    unsigned state;
    Kind kind;
  } cases[] = {
      {KEY_LEFTSHIFT, 0, Kind::Nothing},        {KEY_RIGHTCTRL, ControlMask, Kind::Nothing},
      {KEY_RIGHTALT, 0, Kind::Nothing},         {KEY_CAPSLOCK, 0, Kind::Nothing},
      {KEY_NUMLOCK, 0, Kind::Nothing},          {KEY_LEFTMETA, 0, Kind::Nothing},
      {KEY_SYSRQ, 0, Kind::Nothing},            {KEY_PAUSE, 0, Kind::Nothing},
      {KEY_PAUSE, ControlMask, Kind::CtrlBreak}, {KEY_ENTER, Mod1Mask, Kind::ToggleFullscreen},
      {KEY_KPENTER, Mod1Mask, Kind::ToggleFullscreen}, {KEY_ENTER, ControlMask, Kind::PcKey},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(meaningOfX11Key(xKeyCode(c.kernelCode), c.state).kind, c.kind) << c.kernelCode << " " << c.state;
  }
}

// Alt is the BIOS's Alt; AltGr (the fifth modifier) is the layout's shift,
// which types and is no Alt combination.
TEST(X11Keys, TellAltFromAltGr) {
  const X11KeyMeaning alt = meaningOfX11Key(xKeyCode(KEY_Q), Mod1Mask);
  EXPECT_TRUE(alt.state.alt);
  EXPECT_FALSE(alt.altGr);
  EXPECT_FALSE(typesText(Mod1Mask));
  const X11KeyMeaning altGr = meaningOfX11Key(xKeyCode(KEY_Q), Mod5Mask);
  EXPECT_TRUE(altGr.state.alt);
  EXPECT_TRUE(altGr.altGr);
  EXPECT_TRUE(typesText(Mod5Mask));
  const X11KeyMeaning held = meaningOfX11Key(xKeyCode(KEY_A), ShiftMask | LockMask | Mod2Mask | ControlMask);
  EXPECT_TRUE(held.state.shift && held.state.capsLock && held.state.numLock && held.state.ctrl);
  EXPECT_FALSE(typesText(ControlMask));
  EXPECT_TRUE(typesText(ShiftMask | LockMask));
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
      {0x10003C0, "\u03c0"},   // a symbol X names by its code point: π
      {0x1002502, "\u2502"},   // │
      {0x10F0000, ""},         // beyond the Basic Multilingual Plane: none code page 437 has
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
