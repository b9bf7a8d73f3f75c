#include "hosts/terminal/byte_output.h"

namespace selfshow {

void ByteOutput::put(char c) {
  if (used_ == buffer_.size()) flush();
  buffer_[used_++] = c;
}

void ByteOutput::put(std::string_view text) {
  for (const char c : text) put(c);
}

void ByteOutput::number(unsigned value) {
  // Digits come out lowest first; ten hold 4294967295.
  std::array<char, 10> digits{};
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (count > 0) put(digits[--count]);
}

void ByteOutput::flush() {
  if (used_ == 0) return;
  // Emptied first: a sink that gives up part way (a stop while the terminal
  // is slow to take a frame) leaves no rest to be sent again.
  const std::size_t used = used_;
  used_ = 0;
  sent_ += used;
  sink_.send(std::string_view(buffer_.data(), used));
}

}  // namespace selfshow
