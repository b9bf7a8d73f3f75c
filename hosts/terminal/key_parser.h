#pragma once

#include <array>
#include <cstdint>

#include "hosts/shared/key_event.h"
#include "platform/emulated/bios_keys.h"

namespace selfshow {

// What the terminal's bytes mean: a key press (Ctrl-Break among them), or
// the terminal's answer to a status request (it has drawn all sent before
// it).
struct TerminalKey {
  enum class Kind : std::uint8_t { Nothing, Key, TerminalReady };
  Kind kind = Kind::Nothing;
  KeyEvent key;  // its text lives until the parser's next byte
};

// The bytes a terminal in raw mode sends for keys, as key presses that go
// through the typing of every host. A character is pressed at the US key
// that types it (the BIOS's own table, searched), with itself as its text; a
// character beyond ASCII is text of no key, which goes in as code page 437
// with scan code 0, as if typed on the keypad with Alt. The escape sequences of the cursor keys,
// Home, End, Insert, Delete, Page Up and Down and F1 to F12 (xterm's, VT220's
// and the Linux console's forms, with their Shift, Alt and Ctrl) give those
// keys' words, ESC before a character gives Alt with it, and Ctrl+\ (FS,
// the terminal's quit character) is Ctrl-Break. The answer to a status
// request ("CSI 0 n") is told apart; the terminal's other answers (device
// attributes, kitty's) and strings are passed over, however long.
class KeyParser {
 public:
  KeyParser();

  // One byte from the terminal: a key when the byte completes one.
  [[nodiscard]] TerminalKey take(std::uint8_t byte);
  // Whether the bytes so far wait for more: a lone ESC may begin a sequence.
  [[nodiscard]] bool waiting() const { return state_ != State::Ground; }
  // No more bytes came in time: a lone ESC is the Esc key, a sequence cut
  // short is dropped.
  [[nodiscard]] TerminalKey expire();

 private:
  enum class State : std::uint8_t { Ground, Escape, Csi, LinuxFunction, Ss3, String, StringEscape, Utf8 };
  struct TypedBy {
    PcKey key;
    ShiftState state;
  };

  TerminalKey ground(std::uint8_t byte);
  TerminalKey escape(std::uint8_t byte);
  TerminalKey csiFinal(std::uint8_t final);
  TerminalKey utf8(std::uint8_t byte);

  std::array<TypedBy, 128> ascii_{};  // the US key and shift state of each character
  State state_ = State::Ground;
  std::array<std::uint8_t, 16> sequence_{};  // a CSI's parameters, or a UTF-8 character
  std::uint8_t length_ = 0;
  std::uint8_t expected_ = 0;  // a UTF-8 character's length
};

}  // namespace selfshow
