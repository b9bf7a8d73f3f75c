/*
 * Decoded bytes arrive one at a time through put(), which fills a fixed head and a sliding tail
 * while counting the whole length.
 */
#include "hosts/web/own_file_decoding.h"

#include <algorithm>

namespace selfshow {

void OwnFileDecoding::take(std::string_view text) {
  const auto put = [this](std::uint8_t byte) { this->put(byte); };
  text_.take(text, put);
}

void OwnFileDecoding::finish() {
  text_.finish([this](std::uint8_t byte) { put(byte); });
}

void OwnFileDecoding::put(std::uint8_t byte) {
  if (length_ < static_cast<std::int64_t>(kHeadBytes)) head_[static_cast<std::size_t>(length_)] = byte;
  ++length_;
  // When full, the newer half moves to the front, so the last kTailBytes bytes stay contiguous for
  // tail().
  if (tailEnd_ == tail_.size()) {
    std::copy(tail_.end() - kTailBytes, tail_.end(), tail_.begin());
    tailEnd_ = kTailBytes;
  }
  tail_[tailEnd_++] = byte;
}

std::span<const std::uint8_t> OwnFileDecoding::head() const {
  // length() is 0 for damaged text, which empties the head too.
  return std::span(head_).first(std::min(static_cast<std::size_t>(length()), kHeadBytes));
}

std::span<const std::uint8_t> OwnFileDecoding::tail() const {
  const std::size_t count = damaged() ? 0 : std::min(tailEnd_, kTailBytes);
  return std::span(tail_).subspan(tailEnd_ - count, count);
}

}  // namespace selfshow
