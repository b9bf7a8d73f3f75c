/*
 * Checks how a browser's key press becomes the show's KeyEvent, and which key codes the page holds
 * back from the browser. The position comes from the physical key's code, while the typed text
 * comes from the character the layout gave. A table drives the ordinary PC keys; Ctrl+Break, keys
 * without a meaning and the list of codes have tests of their own.
 */
#include "hosts/web/browser_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace selfshow {
namespace {

TEST(BrowserKeys, APressMeansThePcKeyAtItsPositionWithWhatItTyped) {
  struct Case {
    const char* name;
    BrowserKeyPress press;
    PcKey key;
    bool ctrl, alt, altGr;
    std::string_view text;
  };
  const Case cases[] = {
      {"a letter", {"KeyA", "a", {}}, {0x1E}, false, false, false, "a"},
      {"the layout's character, at the US key's position",
       {"KeyQ", "\xC3\xA4", {}},
       {0x10},
       false,
       false,
       false,
       "\xC3\xA4"},
      {"Ctrl types nothing", {"KeyC", "c", {.control = true}}, {0x2E}, true, false, false, ""},
      {"Alt types nothing", {"KeyX", "x", {.alt = true}}, {0x2D}, false, true, false, ""},
      {"AltGr, reported as Ctrl and Alt too, is the right Alt and types",
       {"KeyQ", "@", {.control = true, .alt = true, .altGraph = true}},
       {0x10},
       false,
       true,
       true,
       "@"},
      {"a grey key is E0h-marked and types nothing", {"ArrowUp", "ArrowUp", {}}, {0x48, true}, false, false, false, ""},
      {"the keypad's Enter is E0h-marked", {"NumpadEnter", "Enter", {}}, {0x1C, true}, false, false, false, ""},
  };
  for (const Case& c : cases) {
    const KeyEvent press = browserKeyEvent(c.press);
    // Stops at the first case with the wrong meaning, since the fields below are compared only for
    // a PcKey.
    ASSERT_EQ(press.meaning, KeyEvent::Meaning::PcKey) << c.name;
    EXPECT_EQ(press.position, c.key) << c.name;
    EXPECT_EQ(press.state.ctrl, c.ctrl) << c.name;
    EXPECT_EQ(press.state.alt, c.alt) << c.name;
    EXPECT_EQ(press.altGr, c.altGr) << c.name;
    EXPECT_EQ(press.typed, c.text) << c.name;
  }
}

TEST(BrowserKeys, CtrlPauseIsCtrlBreakAndKeysThePcLacksMeanNothing) {
  using Meaning = KeyEvent::Meaning;
  EXPECT_EQ(browserKeyEvent({"Pause", "Pause", {.control = true}}).meaning, Meaning::CtrlBreak);
  EXPECT_EQ(browserKeyEvent({"Cancel", "Cancel", {.control = true}}).meaning, Meaning::CtrlBreak);
  // Pause has a meaning only together with Ctrl, yet its code must still be in the page's list
  // below.
  EXPECT_EQ(browserKeyEvent({"Pause", "Pause", {}}).meaning, Meaning::Nothing);
  EXPECT_EQ(browserKeyEvent({"MetaLeft", "Meta", {}}).meaning, Meaning::Nothing);
  EXPECT_EQ(browserKeyEvent({"", "Unidentified", {}}).meaning, Meaning::Nothing);
}

TEST(BrowserKeys, ThePageKeepsFromTheBrowserEveryKeyThatMeansSomething) {
  // With a space on both sides of each code, a search for " F1 " cannot be met by a longer code
  // such as F10.
  std::string codes = " ";
  forEachShowKeyCode([&codes](std::string_view code) { (codes += code) += ' '; });
  for (const char* code : {"Pause", "KeyA", "F1", "ArrowUp", "NumpadEnter", "Escape"})
    EXPECT_NE(codes.find(std::string(" ") + code + " "), std::string::npos) << code;
}

}  // namespace
}  // namespace selfshow
