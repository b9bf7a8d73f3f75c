#include "hosts/terminal/terminal_answers.h"

#include <string_view>

namespace selfshow {

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr unsigned kSixelAttribute = 4;

// Up to 8 bytes as a string's tail holds them.
constexpr std::uint64_t tailOf(std::string_view text) {
  std::uint64_t tail = 0;
  for (const char c : text) tail = tail << 8 | static_cast<std::uint8_t>(c);
  return tail;
}
constexpr std::uint64_t kLastSeven = (std::uint64_t{1} << 56) - 1;

}  // namespace

// ESC begins a sequence wherever it comes: in a string, the ESC of its end
// (ESC backslash), or of the next sequence, which ends the string unread.
void TerminalAnswers::take(std::uint8_t byte) {
  if (byte == kEscape) {
    escaped_ = true;
    return;
  }
  if (escaped_) {
    escaped_ = false;
    if (inString_ && byte == '\\') stringEnded();
    inString_ = byte == 'P' || byte == 'X' || (byte >= ']' && byte <= '_');
    inCsi_ = byte == '[';
    tail_ = 0;
    number_ = 0;
    sixelListed_ = false;
    return;
  }
  if (inString_) {
    tail_ = tail_ << 8 | byte;
    return;
  }
  if (!inCsi_) return;
  if (byte >= '0' && byte <= '9') {
    number_ = number_ * 10 + (byte - '0');  // past any attribute it wraps, harmlessly
    return;
  }
  if (byte == ';' || byte == 'c') {
    sixelListed_ = sixelListed_ || number_ == kSixelAttribute;
    number_ = 0;
  }
  if (byte < 0x40 || byte > 0x7E) return;
  // The final byte; only the device attributes end in 'c' ("CSI ? ... c").
  inCsi_ = false;
  if (byte == 'c') {
    deviceAttributes_ = true;
    sixelGraphics_ = sixelListed_;
  }
}

void TerminalAnswers::stringEnded() {
  if (tail_ == tailOf("Gi=31;OK")) kittyGraphics_ = true;
  // The colour 1, 2, 3 read back as 24-bit: "1$r0;38:2::1:2:3m" (xterm,
  // with a colour space left empty), "1$r38:2:1:2:3m" (kitty),
  // "1$r38;2;1;2;3m". A terminal without 24-bit colour reads back the
  // palette entry it took instead ("1$r0;38;5;16m"), or says the request is
  // not valid ("0$r").
  if ((tail_ & kLastSeven) == tailOf(":1:2:3m") || tail_ == tailOf("2;1;2;3m")) directColor_ = true;
}

}  // namespace selfshow
