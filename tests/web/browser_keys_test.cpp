/*
 * Checks how a browser's key press, given as a position code, the typed value and the modifiers,
 * is turned into its PC meaning. pcMeaningOf answers with a variant holding a PcKeyPress, a
 * CtrlBreakPress or std::monostate for nothing, so the tests ask which alternative is held before
 * they look inside. The last test ties showKeyCodes to that translation: a sample of the codes
 * that mean something must stand in its list.
 */
#include "hosts/web/browser_keys.h"

#include <gtest/gtest.h>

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
    // Kept in a local because get_if returns a pointer into the variant, which the checks below
    // read through.
    const BrowserKeyMeaning meaning = pcMeaningOf(c.press);
    const auto* press = std::get_if<PcKeyPress>(&meaning);
    // Fatal, since the next lines dereference the pointer; the rows after a failing one are not
    // run.
    ASSERT_NE(press, nullptr) << c.name;
    EXPECT_EQ(press->key, c.key) << c.name;
    EXPECT_EQ(press->state.ctrl, c.ctrl) << c.name;
    EXPECT_EQ(press->state.alt, c.alt) << c.name;
    EXPECT_EQ(press->altGr, c.altGr) << c.name;
    EXPECT_EQ(press->text, c.text) << c.name;
  }
}

TEST(BrowserKeys, CtrlPauseIsCtrlBreakAndKeysThePcLacksMeanNothing) {
  EXPECT_TRUE(std::holds_alternative<CtrlBreakPress>(pcMeaningOf({"Pause", "Pause", {.control = true}})));
  EXPECT_TRUE(std::holds_alternative<CtrlBreakPress>(pcMeaningOf({"Cancel", "Cancel", {.control = true}})));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(pcMeaningOf({"Pause", "Pause", {}})));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(pcMeaningOf({"MetaLeft", "Meta", {}})));
  EXPECT_TRUE(std::holds_alternative<std::monostate>(pcMeaningOf({"", "Unidentified", {}})));
}

TEST(BrowserKeys, ThePageKeepsFromTheBrowserEveryKeyThatMeansSomething) {
  // The spaces at both ends let the first and last code match as whole words too. Without spaces
  // around the code sought, "F1" would also be found inside "F10".
  const std::string codes = " " + showKeyCodes() + " ";
  for (const char* code : {"Pause", "KeyA", "F1", "ArrowUp", "NumpadEnter", "Escape"})
    EXPECT_NE(codes.find(std::string(" ") + code + " "), std::string::npos) << code;
}

}  // namespace
}  // namespace selfshow
