#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "hosts/shared/key_event.h"
#include "hosts/shared/key_positions.h"

namespace selfshow {

// The modifiers of a browser key event, in the order of their names here,
// which are the ones the browser's getModifierState knows them by: the page
// asks for each by its name.
struct BrowserModifiers {
  bool shift = false;
  bool control = false;
  bool alt = false;
  bool altGraph = false;
  bool capsLock = false;
  bool numLock = false;

  static constexpr std::string_view kNames = "Shift Control Alt AltGraph CapsLock NumLock";
  static constexpr std::size_t kCount = 6;
  [[nodiscard]] static constexpr BrowserModifiers fromHeld(const std::array<bool, kCount>& held) {
    return {held[0], held[1], held[2], held[3], held[4], held[5]};
  }
};

// One keydown as the page hands it over: the key's position (its
// KeyboardEvent.code), what the layout made of it (KeyboardEvent.key: a
// character, or a name such as "ArrowUp") and the modifiers.
struct BrowserKeyPress {
  std::string_view code;
  std::string_view key;
  BrowserModifiers modifiers;
};

// What a browser key press is: the PC key at its position, with the BIOS's
// view of the shift keys (AltGr is the right Alt) and the character the
// visitor's layout typed with it, if any; Ctrl-Break; or nothing (a key the PC
// has no position for). A key's position is its KeyboardEvent.code, looked up
// in the hosts' table of key positions (hosts/shared/key_positions.h). The
// event's text is the press's own `key`, and lives as long as it does.
[[nodiscard]] KeyEvent browserKeyEvent(const BrowserKeyPress& press);

// Every key position that means something to the show, Pause among them (and
// Cancel, its name with Ctrl on some systems), by its KeyboardEvent.code name,
// each handed to `take` (a NUL follows it): the keys the page keeps from the
// browser while the show runs.
template <typename Take>
void forEachShowKeyCode(Take take) {
  take(std::string_view("Pause"));
  take(std::string_view("Cancel"));
  for (const KeyPosition& p : keyPositions()) take(p.code());
}

}  // namespace selfshow
