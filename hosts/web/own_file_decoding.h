#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "hosts/web/own_file_text.h"
#include "picture/picture_block.h"

namespace selfshow {

// The picture's own file as the page carries it: base64 text, read by the
// rule of own_file_text.h. A text that breaks it (a damaged page, or one cut
// short) is the empty file, which the show's size rule then refuses like any
// other file with no picture.
//
// The show reads only the start of its file (a leading part that fits the
// scratch area) and its end (the block), so only those are kept: a file with
// a leading part of any length decodes in the same fixed memory.
class OwnFileDecoding {
 public:
  static constexpr std::size_t kHeadBytes = kScratchAreaBytes;
  static constexpr std::size_t kTailBytes = kBlockSize;

  // The next piece of the text, in order.
  void take(std::string_view text);
  // The text has ended.
  void finish();

  // The file's length in bytes.
  [[nodiscard]] std::int64_t length() const { return damaged() ? 0 : length_; }
  // Its first min(length, kHeadBytes) bytes.
  [[nodiscard]] std::span<const std::uint8_t> head() const;
  // Its last min(length, kTailBytes) bytes.
  [[nodiscard]] std::span<const std::uint8_t> tail() const;

 private:
  void put(std::uint8_t byte);
  [[nodiscard]] bool damaged() const { return text_.damage() != OwnFileText::Damage::none; }

  OwnFileText text_;
  std::int64_t length_ = 0;
  std::array<std::uint8_t, kHeadBytes> head_{};
  // The tail runs through twice its length, and moves back to the front when
  // it reaches the end: each byte is moved at most once.
  std::array<std::uint8_t, 2 * kTailBytes> tail_{};
  std::size_t tailEnd_ = 0;
};

}  // namespace selfshow
