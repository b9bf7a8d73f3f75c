#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace selfshow::fuzz {

// Bytes held in an anonymous in-memory file, reached by a path like any file
// on disk (/proc/self/fd/N), so that the code under test opens and reads it
// as it would a real one. No temporary folder to clean up.
class MemoryFile {
 public:
  explicit MemoryFile(std::span<const std::uint8_t> bytes);
  MemoryFile(const MemoryFile&) = delete;
  MemoryFile& operator=(const MemoryFile&) = delete;
  ~MemoryFile();

  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

}  // namespace selfshow::fuzz
