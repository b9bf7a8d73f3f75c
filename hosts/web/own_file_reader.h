#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "hosts/web/own_file_decoding.h"

namespace selfshow {

// The page's own file as the show's file calls read it, straight from its
// decoding: the start and the end in their places, zeros between (the bytes
// the show passes over, which the page never keeps).
class OwnFileReader {
 public:
  explicit OwnFileReader(const OwnFileDecoding& file) : file_(file) {}

  [[nodiscard]] std::int64_t length() const { return file_.length(); }
  // Back to the file's start, as a fresh open leaves it.
  void rewind() { position_ = 0; }
  // Reads on from the position into `destination`; gives the bytes read, fewer
  // at the end of the file.
  std::size_t read(std::span<std::uint8_t> destination);
  // Moves the position `count` bytes on, nothing read.
  void skip(std::int64_t count) { position_ += count; }

 private:
  const OwnFileDecoding& file_;
  std::int64_t position_ = 0;
};

}  // namespace selfshow
