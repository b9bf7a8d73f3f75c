/*
 * Appends text to a fixed buffer.
 */
#include "hosts/posix/text_line.h"

#include <algorithm>

namespace selfshow {

TextLine& TextLine::add(std::string_view piece) {
  // With 250 held, a piece of 10 adds 5.
  const std::size_t taken = std::min(piece.size(), kRoom - length_);
  std::copy_n(piece.data(), taken, text_.data() + length_);
  length_ += taken;
  text_[length_] = '\0';
  return *this;
}

}  // namespace selfshow
