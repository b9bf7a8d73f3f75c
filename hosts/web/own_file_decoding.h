#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "picture/picture_block.h"

namespace selfshow {

// The picture's own file as the page carries it: base64 text, which a cut or
// damaged page leaves short or broken. A damaged file is the file of what can
// be read of it: its bytes up to the first character that is not base64 (or
// to the padding), which the show's size rule then judges like any other
// file's.
//
// The show reads only the start of its file (a leading part that fits the
// scratch area) and its end (the block), so only those are kept: a file with
// a leading part of any length decodes in the same fixed memory.
class OwnFileDecoding {
 public:
  static constexpr std::size_t kHeadBytes = kScratchAreaBytes;
  static constexpr std::size_t kTailBytes = kBlockSize;

  // The next piece of the text, in order. Whitespace is let through.
  void take(std::string_view text);
  // The text has ended: a last group of two or three characters gives its
  // one or two bytes.
  void finish();

  // The file's length in bytes.
  [[nodiscard]] std::int64_t length() const { return length_; }
  // Its first min(length, kHeadBytes) bytes.
  [[nodiscard]] std::span<const std::uint8_t> head() const;
  // Its last min(length, kTailBytes) bytes.
  [[nodiscard]] std::span<const std::uint8_t> tail() const;

 private:
  void put(std::uint8_t byte);

  std::int64_t length_ = 0;
  std::uint32_t group_ = 0;  // the bits of the characters not yet turned into bytes
  int groupCharacters_ = 0;
  bool ended_ = false;  // by padding or a character that is not base64
  std::array<std::uint8_t, kHeadBytes> head_{};
  // The tail runs through twice its length, and moves back to the front when
  // it reaches the end: each byte is moved at most once.
  std::array<std::uint8_t, 2 * kTailBytes> tail_{};
  std::size_t tailEnd_ = 0;
};

}  // namespace selfshow
