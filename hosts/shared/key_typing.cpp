#include "hosts/shared/key_typing.h"

#include <algorithm>

#include "platform/emulated/cp437.h"
#include "platform/emulated/key_buffer.h"
#include "platform/emulated/pc.h"

namespace selfshow {

namespace {

// A character of no key the PC knows, and with no code page 437 form: it
// goes in as the question mark a code page conversion shows for it.
constexpr std::uint8_t kUnknownCharacter = '?';

std::size_t utf8Length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  const std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::min(length, text.size());
}

void type(Pc& pc, std::optional<std::uint16_t> word) {
  if (word) (void)pc.keys.push(*word);
}

}  // namespace

void KeyTyping::press(Pc& pc, const KeyEvent& event) {
  switch (event.meaning) {
    case KeyEvent::Meaning::PcKey:
      keyDown(pc, event.position, event.state, event.altGr);
      if (event.typed) {
        if (!event.typed->empty()) text(pc, *event.typed);
        inputTaken(pc);
      }
      return;
    case KeyEvent::Meaning::CtrlBreak:
      pc.pressCtrlBreak();
      return;
    case KeyEvent::Meaning::Nothing:
    case KeyEvent::Meaning::ToggleFullscreen:
      return;
  }
}

void KeyTyping::keyDown(Pc& pc, PcKey key, ShiftState state, bool altGr) {
  inputTaken(pc);  // a key still waiting typed nothing, or its text would have come first
  if (isTypingKey(key) && !state.ctrl && (!state.alt || altGr)) {
    // AltGr is the layout's shift here, not the PC's Alt: a key whose text
    // never comes (a dead key) or has no code page 437 form goes in as the
    // key itself, not as an Alt combination, which the BIOS's older calls
    // drop for most keys of the main block.
    ShiftState typed = state;
    if (altGr) typed.alt = false;
    waiting_ = WaitingKey{key, typed};
  } else {
    type(pc, biosKeyWord(key, state));
  }
}

void KeyTyping::text(Pc& pc, std::string_view utf8) {
  bool first = true;
  while (!utf8.empty()) {
    const std::string_view character = utf8.substr(0, utf8Length(utf8));
    utf8.remove_prefix(character.size());
    const auto cp437 = cp437FromUtf8(character);
    if (first && waiting_) {
      type(pc, cp437 ? keyCode(waiting_->key.scanCode, *cp437) : biosKeyWord(waiting_->key, waiting_->state));
      waiting_.reset();
    } else if (cp437 || first) {
      // Further characters of one key's text (a composition that did not
      // compose) are typed as if on the keypad with Alt: scan code 0.
      type(pc, keyCode(0, cp437.value_or(kUnknownCharacter)));
    }
    first = false;
  }
}

void KeyTyping::inputTaken(Pc& pc) {
  if (!waiting_) return;
  type(pc, biosKeyWord(waiting_->key, waiting_->state));
  waiting_.reset();
}

}  // namespace selfshow
