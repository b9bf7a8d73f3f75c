#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "hosts/shared/key_event.h"
#include "platform/emulated/bios_keys.h"

namespace selfshow {

struct Pc;

// Key presses into the BIOS buffer, one word for each, the desktop's
// keyboard layout heeded. A PC with no keyboard driver knows only the US
// layout; a person expects their own. So a typing key waits for the character
// the layout makes of it (the host's text input, dead keys and all), which
// goes in with the key's scan code. Where code page 437 lacks that character,
// or the key typed none (a dead key: the next key carries what it composed),
// the word the BIOS gives the key's position goes in instead, as the BIOS
// does without a driver (without the AltGr that the layout used to type
// with). Every press thus reaches the buffer, in a word every BIOS call gives.
//
// Every host's key events come in here, through `press`: the one way from a
// key press to the BIOS buffer. A full buffer loses the key, as the BIOS's
// does.
class KeyTyping {
 public:
  // A key went down. A PC key goes in, with the text the event carries, if
  // it carries any; Ctrl-Break raises the BIOS's flag; the host's own keys
  // are the host's business.
  void press(Pc& pc, const KeyEvent& event);
  // Text the layout made, in UTF-8: of the key waiting for it if any, else
  // of none (an input method's), whose characters go in with scan code 0.
  void text(Pc& pc, std::string_view utf8);
  // The host has taken in every event that has arrived: a key still waiting
  // typed nothing.
  void inputTaken(Pc& pc);
  void forget() { waiting_.reset(); }

 private:
  // Any key but a typing one gives its word at once; a typing key (with no
  // Ctrl or Alt, or with the layout's AltGr) waits for its text. `state` is
  // the BIOS's view, in which AltGr is the right Alt.
  void keyDown(Pc& pc, PcKey key, ShiftState state, bool altGr);

  struct WaitingKey {
    PcKey key;
    ShiftState state;
  };
  std::optional<WaitingKey> waiting_;
};

}  // namespace selfshow
