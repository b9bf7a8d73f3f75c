#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace selfshow::veldran {

// How many bytes in all are worth reading, judged from those read so far:
// called as they come, each time they have doubled, from 64 KiB on.
using BytesWorthReading = std::function<std::uint64_t(std::span<const std::uint8_t> bytesSoFar)>;

// Standard input, for an input file given as "-", as a file to map: itself
// where it is a regular file; else (a pipe) copied as it comes into an
// unlinked temporary file, which nothing can leave behind, no further than
// `worthReading` allows, so that a few bytes that can be no image stop the
// reading, and what is read never sits in veldran's own memory. A read or
// write error is an error (bad input).
class StandardInputFile {
 public:
  explicit StandardInputFile(const BytesWorthReading& worthReading);
  StandardInputFile(const StandardInputFile&) = delete;
  StandardInputFile& operator=(const StandardInputFile&) = delete;
  ~StandardInputFile();

  [[nodiscard]] int fd() const { return fd_; }

 private:
  int fd_ = -1;
  bool owned_ = false;
};

}  // namespace selfshow::veldran
