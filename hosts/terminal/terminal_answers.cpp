#include "hosts/terminal/terminal_answers.h"

#include <string_view>

namespace selfshow {

namespace {

constexpr std::uint8_t kEscape = 0x1B;
constexpr unsigned kSixelAttribute = 4;
// A number past this is no attribute of ours; it stays there rather than
// grow without end.
constexpr unsigned kLargestNumber = 1000;

}  // namespace

void TerminalAnswers::take(std::uint8_t byte) {
  switch (state_) {
    case State::Ground:
      if (byte == kEscape) state_ = State::Escape;
      return;
    case State::StringEscape:
      if (byte == '\\') {
        stringEnded();
        state_ = State::Ground;
        return;
      }
      // ESC and anything but '\' ends the string unread and begins a sequence.
      [[fallthrough]];
    case State::Escape:
      state_ = State::Ground;
      if (byte == kEscape) state_ = State::Escape;
      if (byte == '[') {
        state_ = State::Csi;
        number_ = 0;
        sixelListed_ = false;
      }
      if (byte == 'P' || byte == '_' || byte == ']' || byte == '^' || byte == 'X') {
        state_ = State::String;
        headLength_ = 0;
      }
      return;
    case State::Csi:
      if (byte >= '0' && byte <= '9') {
        if (number_ < kLargestNumber) number_ = number_ * 10 + (byte - '0');
        return;
      }
      if (byte == ';' || byte == 'c') {
        sixelListed_ = sixelListed_ || number_ == kSixelAttribute;
        number_ = 0;
      }
      if (byte == kEscape) state_ = State::Escape;
      if (byte >= 0x40 && byte <= 0x7E) {  // the final byte
        state_ = State::Ground;
        // Only the device attributes end in 'c' ("CSI ? ... c").
        if (byte == 'c') {
          deviceAttributes_ = true;
          sixelGraphics_ = sixelListed_;
        }
      }
      return;
    case State::String:
      if (byte == kEscape) {
        state_ = State::StringEscape;
      } else if (headLength_ < head_.size()) {
        head_[headLength_++] = static_cast<char>(byte);
      }
      return;
  }
}

void TerminalAnswers::stringEnded() {
  using namespace std::string_view_literals;
  const std::string_view text(head_.data(), headLength_);
  if (text.starts_with("Gi=31;OK"sv)) kittyGraphics_ = true;
  // The colour 1, 2, 3 read back as 24-bit: "1$r0;38:2::1:2:3m" (xterm,
  // with a colour space left empty), "1$r38:2:1:2:3m" (kitty),
  // "1$r38;2;1;2;3m". A terminal without 24-bit colour reads back the
  // palette entry it took instead ("1$r0;38;5;16m"), or says the request is
  // not valid ("0$r").
  if (text.ends_with(":1:2:3m"sv) || text.ends_with("2;1;2;3m"sv)) directColor_ = true;
}

}  // namespace selfshow
