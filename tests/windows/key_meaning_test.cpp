/*
 * Feeds windowsKeyEvent hand-built lParam values, a flag and a set of held modifiers, and compares
 * the KeyEvent it returns. Each call stands alone, so a repeat is told by a bit in the lParam and
 * not by an earlier call.
 */
#include "hosts/windows/key_meaning.h"

#include <gtest/gtest.h>

namespace selfshow {
namespace {

// A WM_KEYDOWN's lParam for a key at `scanCode`.
constexpr std::uint32_t lParamOf(std::uint8_t scanCode, bool extended = false, bool repeated = false) {
  // Bit 0 is a repeat count of 1, bits 16 to 23 the scan code, bit 24 the extended key and bit 30
  // a key that was already down: lParamOf(0x1C, true) gives 0x011C0001.
  return 1U | static_cast<std::uint32_t>(scanCode) << 16 | (extended ? 1U << 24 : 0U) | (repeated ? 1U << 30 : 0U);
}

TEST(KeyMeaning, TheScanCodeAndItsExtendedBitAreThePcKey) {
  const KeyEvent a = windowsKeyEvent(lParamOf(0x1E), false, {});
  EXPECT_EQ(a.meaning, KeyEvent::Meaning::PcKey);
  EXPECT_EQ(a.position, (PcKey{0x1E, false}));
  // The main Enter has scan code 0x1C too, so the extended bit alone tells the two apart.
  const KeyEvent keypadEnter = windowsKeyEvent(lParamOf(0x1C, true), false, {});
  EXPECT_EQ(keypadEnter.position, (PcKey{0x1C, true}));
  const KeyEvent greyLeft = windowsKeyEvent(lParamOf(0x4B, true, true), false, {});
  EXPECT_EQ(greyLeft.meaning, KeyEvent::Meaning::PcKey) << "a held key repeats, as the BIOS's does";
  EXPECT_EQ(greyLeft.position, (PcKey{0x4B, true}));
}

TEST(KeyMeaning, AltGrIsTheRightAltAndNoCtrl) {
  HeldKeys altGr;
  altGr.leftCtrl = altGr.rightAlt = true;  // as Windows reports AltGr
  const KeyEvent q = windowsKeyEvent(lParamOf(0x10), false, altGr);
  EXPECT_TRUE(q.altGr);
  EXPECT_TRUE(q.state.alt);
  EXPECT_FALSE(q.state.ctrl);

  // Ctrl with the left Alt is a real combination: unlike above, Ctrl must stay set.
  HeldKeys ctrlAlt;
  ctrlAlt.leftCtrl = ctrlAlt.leftAlt = true;
  const KeyEvent plain = windowsKeyEvent(lParamOf(0x10), false, ctrlAlt);
  EXPECT_FALSE(plain.altGr);
  EXPECT_TRUE(plain.state.ctrl);
  EXPECT_TRUE(plain.state.alt);
}

TEST(KeyMeaning, CtrlBreakAndAltEnterAreTheHostsOnceAPress) {
  HeldKeys leftAlt;
  leftAlt.leftAlt = true;
  HeldKeys rightAlt;
  rightAlt.rightAlt = true;
  EXPECT_EQ(windowsKeyEvent(lParamOf(0x46, true), true, {}).meaning, KeyEvent::Meaning::CtrlBreak);
  // The same press with the repeat bit set must give nothing, or holding the keys would fire the
  // action again and again.
  EXPECT_EQ(windowsKeyEvent(lParamOf(0x46, true, true), true, {}).meaning, KeyEvent::Meaning::Nothing);
  EXPECT_EQ(windowsKeyEvent(lParamOf(0x1C), false, leftAlt).meaning, KeyEvent::Meaning::ToggleFullscreen);
  EXPECT_EQ(windowsKeyEvent(lParamOf(0x1C, true), false, leftAlt).meaning, KeyEvent::Meaning::ToggleFullscreen);
  EXPECT_EQ(windowsKeyEvent(lParamOf(0x1C, false, true), false, leftAlt).meaning, KeyEvent::Meaning::Nothing);
  EXPECT_EQ(windowsKeyEvent(lParamOf(0x1C), false, rightAlt).meaning, KeyEvent::Meaning::PcKey) << "AltGr+Enter";
}

}  // namespace
}  // namespace selfshow
