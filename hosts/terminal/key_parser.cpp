#include "hosts/terminal/key_parser.h"

#include <string_view>

#include "platform/emulated/cp437.h"

namespace selfshow {

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr std::uint8_t kQuit = 0x1C;  // Ctrl+backslash
constexpr std::uint8_t kDelete = 0x7F;
constexpr std::uint8_t kBell = 0x07;
constexpr std::uint8_t kLastScanCode = 0x58;
constexpr ShiftState kAlone{};
constexpr ShiftState kCtrl{false, true, false, false, false};
constexpr ShiftState kAlt{false, false, true, false, false};

constexpr PcKey kEscKey{0x01, false};
constexpr PcKey kBackspaceKey{0x0E, false};
constexpr PcKey kTwoKey{0x03, false};  // Ctrl+2 is the BIOS's NUL

// A press of `key` that types nothing: the BIOS's word for it goes in.
TerminalKey press(PcKey key, ShiftState state) {
  return {TerminalKey::Kind::Key,
          {.meaning = KeyEvent::Meaning::PcKey, .position = key, .state = state, .typed = std::string_view{}}};
}

// A press that types `text`: at `key`, or at no key of the PC.
TerminalKey typing(PcKey key, ShiftState state, std::string_view text) {
  TerminalKey typed = press(key, state);
  typed.key.typed = text;
  return typed;
}

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4.
ShiftState modifiers(unsigned parameter) {
  const unsigned bits = parameter > 0 ? parameter - 1 : 0;
  return {(bits & 1u) != 0, (bits & 4u) != 0, (bits & 2u) != 0, false, false};
}

constexpr PcKey grey(std::uint8_t scanCode) { return {scanCode, true}; }
constexpr PcKey main(std::uint8_t scanCode) { return {scanCode, false}; }

// The keys of "CSI n ~": Home, Insert, Delete, End, PgUp, PgDn, Home, End,
// then F1 to F12 from 11 on, with the gaps VT220 left.
PcKey tildeKey(unsigned number) {
  constexpr std::array<std::uint8_t, 9> kEditing = {0, 0x47, 0x52, 0x53, 0x4F, 0x49, 0x51, 0x47, 0x4F};
  if (number < kEditing.size()) return kEditing[number] != 0 ? grey(kEditing[number]) : PcKey{};
  switch (number) {
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
      return main(static_cast<std::uint8_t>(0x3B + number - 11));
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
      return main(static_cast<std::uint8_t>(0x40 + number - 17));
    case 23:
      return main(0x57);
    case 24:
      return main(0x58);
    default:
      return {};
  }
}

// The keys of a final letter: cursor keys, Home, End and F1 to F4.
PcKey letterKey(std::uint8_t letter) {
  switch (letter) {
    case 'A':
      return grey(0x48);
    case 'B':
      return grey(0x50);
    case 'C':
      return grey(0x4D);
    case 'D':
      return grey(0x4B);
    case 'H':
      return grey(0x47);
    case 'F':
      return grey(0x4F);
    case 'P':
    case 'Q':
    case 'R':
    case 'S':
      return main(static_cast<std::uint8_t>(0x3B + letter - 'P'));
    default:
      return {};
  }
}

}  // namespace

KeyParser::KeyParser() {
  // The typing keys first, alone and with Shift, then every key in every
  // state, so that '*' is Shift+8 and not the keypad's, and control
  // characters come from Ctrl with a letter.
  const auto search = [&](bool typingOnly, ShiftState state) {
    for (std::uint8_t scanCode = 1; scanCode <= kLastScanCode; ++scanCode) {
      const PcKey key{scanCode, false};
      if (typingOnly && !isTypingKey(key)) continue;
      const auto code = biosKeyWord(key, state);
      const auto character = static_cast<std::uint8_t>(code.value_or(0) & 0xFFu);
      if (character == 0 || character >= ascii_.size() || ascii_[character].key.scanCode != 0) continue;
      ascii_[character] = {key, state};
    }
  };
  const ShiftState none{};
  const ShiftState shift{true, false, false, false, false};
  const ShiftState ctrl{false, true, false, false, false};
  search(true, none);
  search(true, shift);
  search(false, none);
  search(false, shift);
  search(false, ctrl);
}

TerminalKey KeyParser::take(std::uint8_t byte) {
  switch (state_) {
    case State::Ground:
      return ground(byte);
    case State::Escape:
      return escape(byte);
    case State::Csi:
      if (byte == kEscape) {
        state_ = State::Escape;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        if (byte == '[' && length_ == 0) {
          state_ = State::LinuxFunction;
          return {};
        }
        state_ = State::Ground;
        return csiFinal(byte);
      } else if (byte >= 0x20) {
        // Parameters past the buffer (an answer's, never a key's) are read
        // to the end and dropped.
        if (length_ < sequence_.size()) sequence_[length_++] = byte;
      } else {
        state_ = State::Ground;  // not a sequence after all
      }
      return {};
    case State::LinuxFunction:
      state_ = State::Ground;
      if (byte >= 'A' && byte <= 'E') return press(main(static_cast<std::uint8_t>(0x3B + byte - 'A')), kAlone);
      return {};
    case State::Ss3:
      state_ = State::Ground;
      return press(letterKey(byte), kAlone);
    case State::String:
      if (byte == kEscape) state_ = State::StringEscape;
      if (byte == kBell) state_ = State::Ground;
      return {};
    case State::StringEscape:
      state_ = byte == '\\' ? State::Ground : State::String;
      return {};
    case State::Utf8:
      return utf8(byte);
  }
  return {};
}

TerminalKey KeyParser::expire() {
  const bool loneEscape = state_ == State::Escape;
  state_ = State::Ground;
  return loneEscape ? press(kEscKey, kAlone) : TerminalKey{};
}

TerminalKey KeyParser::ground(std::uint8_t byte) {
  if (byte == kEscape) {
    state_ = State::Escape;
    return {};
  }
  if (byte == kQuit) return {TerminalKey::Kind::Key, KeyEvent::hostKey(KeyEvent::Meaning::CtrlBreak)};
  // Terminals send DEL for Backspace.
  if (byte == kDelete) return press(kBackspaceKey, kAlone);
  if (byte == 0) return press(kTwoKey, kCtrl);
  if (byte < ascii_.size()) {
    // A control character is its key's with Ctrl: it types no text. Code
    // page 437 shows the printable ones as themselves.
    const TypedBy& typed = ascii_[byte];
    const std::string_view text = byte >= 0x20 ? cp437ToUtf8(byte) : std::string_view{};
    return typing(typed.key, typed.state, text);
  }
  // The lead byte of a UTF-8 character gives its length.
  expected_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 0;
  if (expected_ == 0) return {};  // a stray continuation byte
  sequence_[0] = byte;
  length_ = 1;
  state_ = State::Utf8;
  return {};
}

TerminalKey KeyParser::escape(std::uint8_t byte) {
  length_ = 0;
  switch (byte) {
    case '[':
      state_ = State::Csi;
      return {};
    case 'O':
      state_ = State::Ss3;
      return {};
    case 'P':
    case ']':
    case '_':
    case '^':
    case 'X':
      state_ = State::String;
      return {};
    case kEscape:
      // ESC ESC: the first was the Esc key; the second may begin a sequence.
      return press(kEscKey, kAlone);
    default:
      break;
  }
  state_ = State::Ground;
  if (byte >= ascii_.size() || ascii_[byte].key.scanCode == 0) return {};
  return press(ascii_[byte].key, kAlt);
}

TerminalKey KeyParser::csiFinal(std::uint8_t final) {
  // An answer to a query: "CSI ? ...", "CSI > ...".
  if (length_ > 0 && (sequence_[0] < '0' || sequence_[0] > ';')) return {};
  std::array<unsigned, 2> numbers{};
  std::size_t index = 0;
  for (std::uint8_t i = 0; i < length_; ++i) {
    const std::uint8_t c = sequence_[i];
    if (c == ';') {
      if (++index == numbers.size()) break;
    } else if (c >= '0' && c <= '9') {
      numbers[index] = numbers[index] * 10 + (c - '0');
    }
  }
  if (final == 'n') return numbers[0] == 0 ? TerminalKey{TerminalKey::Kind::TerminalReady, {}} : TerminalKey{};
  const ShiftState state = modifiers(numbers[1]);
  if (final == '~') return press(tildeKey(numbers[0]), state);
  if (final == 'Z') return press(main(0x0F), ShiftState{true, false, false, false, false});  // Shift+Tab
  return press(letterKey(final), state);
}

TerminalKey KeyParser::utf8(std::uint8_t byte) {
  if ((byte & 0xC0u) != 0x80u) {
    // Cut short: the character is lost, the byte starts afresh.
    state_ = State::Ground;
    return ground(byte);
  }
  sequence_[length_++] = byte;
  if (length_ < expected_) return {};
  state_ = State::Ground;
  return typing(PcKey{}, kAlone, std::string_view(reinterpret_cast<const char*>(sequence_.data()), length_));
}

}  // namespace selfshow
