#include "hosts/web/own_file_decoding.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace selfshow {

namespace {

// The value of a base64 character; -1 for whitespace, -2 for anything else
// ('=' among them: the padding ends the data). A table: the page's text is
// some 86,000 characters, all of which pass through here before the first
// frame.
constexpr int kWhitespace = -1;
constexpr int kNotBase64 = -2;
constexpr std::array<std::int8_t, 256> kValues = [] {
  std::array<std::int8_t, 256> values{};
  values.fill(kNotBase64);
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < kAlphabet.size(); ++i)
    values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
  for (const char c : {' ', '\n', '\r', '\t', '\f'}) values[static_cast<unsigned char>(c)] = kWhitespace;
  return values;
}();

}  // namespace

void OwnFileDecoding::take(std::string_view text) {
  for (const char c : text) {
    if (ended_) return;
    const int value = kValues[static_cast<unsigned char>(c)];
    if (value == kWhitespace) continue;
    if (value == kNotBase64) {
      finish();
      return;
    }
    group_ = group_ << 6 | static_cast<std::uint32_t>(value);
    if (++groupCharacters_ < 4) continue;
    put(static_cast<std::uint8_t>(group_ >> 16));
    put(static_cast<std::uint8_t>(group_ >> 8));
    put(static_cast<std::uint8_t>(group_));
    group_ = 0;
    groupCharacters_ = 0;
  }
}

void OwnFileDecoding::finish() {
  if (ended_) return;
  ended_ = true;
  // Two characters carry one byte, three carry two; one alone carries none.
  if (groupCharacters_ >= 2) put(static_cast<std::uint8_t>(group_ >> (6 * groupCharacters_ - 8)));
  if (groupCharacters_ == 3) put(static_cast<std::uint8_t>(group_ >> 2));
}

void OwnFileDecoding::put(std::uint8_t byte) {
  if (length_ < static_cast<std::int64_t>(kHeadBytes)) head_[static_cast<std::size_t>(length_)] = byte;
  ++length_;
  if (tailEnd_ == tail_.size()) {
    std::copy(tail_.end() - kTailBytes, tail_.end(), tail_.begin());
    tailEnd_ = kTailBytes;
  }
  tail_[tailEnd_++] = byte;
}

std::span<const std::uint8_t> OwnFileDecoding::head() const {
  return std::span(head_).first(std::min(static_cast<std::size_t>(length_), kHeadBytes));
}

std::span<const std::uint8_t> OwnFileDecoding::tail() const {
  const std::size_t count = std::min(tailEnd_, kTailBytes);
  return std::span(tail_).subspan(tailEnd_ - count, count);
}

}  // namespace selfshow
