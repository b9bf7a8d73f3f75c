#include "hosts/shared/key_typing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

#include "platform/emulated/pc.h"

namespace selfshow {
namespace {

constexpr PcKey kA{0x1E, false};  // the A key's position
constexpr PcKey kF{0x21, false};
constexpr PcKey kTwo{0x03, false};
constexpr PcKey kEquals{0x0D, false};
constexpr PcKey kQ{0x10, false};
constexpr PcKey kQuote{0x28, false};
constexpr PcKey kLeft{0x4B, true};
constexpr ShiftState kAlone{};
constexpr ShiftState kShift{true, false, false, false, false};
constexpr ShiftState kAltGr{false, false, true, false, false};

// A press as SDL and Windows report it: its text comes apart.
KeyEvent keyDown(PcKey key, ShiftState state = kAlone, bool altGr = false) {
  return {.meaning = KeyEvent::Meaning::PcKey, .position = key, .state = state, .altGr = altGr, .typed = std::nullopt};
}

// One step of what a host sees: a key going down, its text, or the end of a
// batch of events.
struct Step {
  enum { Down, Text, BatchEnd } what;
  PcKey key{};
  ShiftState state{};
  bool altGr = false;
  std::string_view text{};
};
Step down(PcKey key, ShiftState state = kAlone, bool altGr = false) { return {Step::Down, key, state, altGr}; }
Step text(std::string_view utf8) { return {Step::Text, {}, {}, false, utf8}; }
constexpr Step kBatchEnd{Step::BatchEnd};

std::vector<std::uint16_t> typed(std::initializer_list<Step> steps) {
  auto pc = std::make_unique<Pc>();
  KeyTyping typing;
  for (const Step& step : steps) {
    switch (step.what) {
      case Step::Down:
        typing.press(*pc, keyDown(step.key, step.state, step.altGr));
        break;
      case Step::Text:
        typing.text(*pc, step.text);
        break;
      case Step::BatchEnd:
        typing.inputTaken(*pc);
        break;
    }
  }
  std::vector<std::uint16_t> words;
  while (const auto word = pc->keys.pop()) words.push_back(*word);
  return words;
}

using Words = std::vector<std::uint16_t>;

TEST(KeyTyping, EveryPressReachesTheBufferOnce) {
  // The layout's character, with the position's scan code.
  EXPECT_EQ(typed({down(kA), text("a"), kBatchEnd}), Words{0x1E61});
  EXPECT_EQ(typed({down(kA, kShift), text("A"), kBatchEnd}), Words{0x1E41});
  EXPECT_EQ(typed({down(kA), text("q"), kBatchEnd}), Words{0x1E71});    // AZERTY's Q at A
  EXPECT_EQ(typed({down(kTwo), text("é"), kBatchEnd}), Words{0x0382});  // code page 437 has é
  // No code page 437 form: the US word of the position (Russian ф, Czech ě, €).
  EXPECT_EQ(typed({down(kA), text("ф"), kBatchEnd}), Words{0x1E61});
  EXPECT_EQ(typed({down(kF, kShift), text("А"), kBatchEnd}), Words{0x2146});
  EXPECT_EQ(typed({down(kTwo), text("ě"), kBatchEnd}), Words{0x0332});
  // AltGr is the layout's: what it typed with the key, else the key alone.
  EXPECT_EQ(typed({down(kQ, kAltGr, true), text("@"), kBatchEnd}), Words{0x1040});
  EXPECT_EQ(typed({down(PcKey{0x12, false}, kAltGr, true), text("€"), kBatchEnd}), Words{0x1265});
  EXPECT_EQ(typed({down(kQuote, kAltGr, true), kBatchEnd}), Words{0x2827});  // a dead key on AltGr
  // A dead key types nothing: its own press, then the letter it composed with.
  EXPECT_EQ(typed({down(kEquals), kBatchEnd, down(kA), text("á"), kBatchEnd}), (Words{0x0D3D, 0x1EA0}));
  EXPECT_EQ(typed({down(kEquals), down(kA), text("á"), kBatchEnd}), (Words{0x0D3D, 0x1EA0}));
  // Keys that type nothing in any layout go in at once.
  EXPECT_EQ(typed({down(kLeft)}), Words{0x4BE0});
  EXPECT_EQ(typed({down(kA, ShiftState{false, true, false, false, false})}), Words{0x1E01});  // Ctrl+A
  // Text of no key (an input method's): scan code 0, and a character code
  // page 437 lacks as '?'. Further characters of one key's text likewise.
  EXPECT_EQ(typed({text("ñ€")}), (Words{0x00A4}));
  EXPECT_EQ(typed({text("€")}), (Words{0x003F}));
  EXPECT_EQ(typed({down(kA), text("añ"), kBatchEnd}), (Words{0x1E61, 0x00A4}));
}

// The page and the terminal know a key's text with its press: it goes in at
// once, with no batch's end to wait for.
TEST(KeyTyping, APressThatCarriesItsTextGoesInAtOnce) {
  const auto pressed = [](KeyEvent event) {
    auto pc = std::make_unique<Pc>();
    KeyTyping typing;
    typing.press(*pc, event);
    Words words;
    while (const auto word = pc->keys.pop()) words.push_back(*word);
    return std::pair{words, pc->breakFlag};
  };
  const auto with = [](KeyEvent event, std::string_view text) {
    event.typed = text;
    return event;
  };
  EXPECT_EQ(pressed(with(keyDown(kA), "q")), std::pair(Words{0x1E71}, false));
  EXPECT_EQ(pressed(with(keyDown(kQuote), "")), std::pair(Words{0x2827}, false));  // a dead key: the key itself
  EXPECT_EQ(pressed(with(keyDown(PcKey{}), "\xC3\xA9")), std::pair(Words{0x0082}, false));  // text of no key
  EXPECT_EQ(pressed(KeyEvent::hostKey(KeyEvent::Meaning::CtrlBreak)), std::pair(Words{0x0000}, true));
  EXPECT_EQ(pressed(KeyEvent::hostKey(KeyEvent::Meaning::ToggleFullscreen)), std::pair(Words{}, false));
}

TEST(KeyTyping, ForgetsAKeyWaitingForText) {
  auto pc = std::make_unique<Pc>();
  KeyTyping typing;
  typing.press(*pc, keyDown(kA));
  typing.forget();
  typing.inputTaken(*pc);
  EXPECT_TRUE(pc->keys.empty());
}

}  // namespace
}  // namespace selfshow
