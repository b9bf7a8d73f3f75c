#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/emulated/bios_keys.h"

namespace selfshow {

// The shift keys held and the locks on at a press, as a host tells them
// apart: Ctrl that is no part of AltGr, the left Alt, and AltGr (the right
// Alt, or the layout's level-three shift).
struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
  bool leftAlt = false;
  bool altGr = false;
  bool capsLock = false;
  bool numLock = false;
};

// One key going down, as every host reports it, whatever its keyboard
// interface: where the key sits (the PC key at its place), what the press
// means to the show, and the character the layout typed with it. A host
// makes one of each press and hands it to KeyTyping::press.
struct KeyEvent {
  enum class Meaning : std::uint8_t {
    Nothing,           // a shift key or a lock alone, a key the PC keyboard lacks, a host key held down
    PcKey,             // `position` with `state`: goes to the BIOS
    CtrlBreak,         // Ctrl+Break (Ctrl+Pause)
    ToggleFullscreen,  // Alt+Enter: the display's business, never the PC's
  };
  Meaning meaning = Meaning::Nothing;
  PcKey position;      // none (scan code 0) for text that no key of the PC typed
  ShiftState state;    // the BIOS's view: either Alt is Alt, AltGr the right one
  bool altGr = false;  // the layout's AltGr, with which a key types rather than being Alt
  // What the layout typed with the key, UTF-8, empty for nothing, where the
  // host knows it with the press (the page, the terminal). Unset where the
  // host's text input comes apart from its key events (SDL, Windows): the
  // host hands that text to KeyTyping::text when it comes.
  std::optional<std::string_view> typed;

  // A press that is no key of the PC: Ctrl-Break, or a key of the host's
  // own. Such a key counts once a press: held down (`repeated`), it means
  // nothing more.
  [[nodiscard]] static constexpr KeyEvent hostKey(Meaning meaning, bool repeated = false) {
    KeyEvent event;
    if (!repeated) event.meaning = meaning;
    return event;
  }

  // A press of the PC key at `position`. To the BIOS, AltGr is the right Alt;
  // to the layout, with no left Alt beside it, it types.
  [[nodiscard]] static constexpr KeyEvent pcKey(PcKey position, KeyModifiers held,
                                                std::optional<std::string_view> typed) {
    return {.meaning = Meaning::PcKey,
            .position = position,
            .state = {held.shift, held.ctrl, held.leftAlt || held.altGr, held.capsLock, held.numLock},
            .altGr = held.altGr && !held.leftAlt,
            .typed = typed};
  }
};

}  // namespace selfshow
