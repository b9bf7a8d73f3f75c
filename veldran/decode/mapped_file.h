#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace selfshow::veldran {

// A file's bytes mapped read-only into memory: only the pages a decoder
// reads are ever loaded, so the part of a file that its format's header does
// not point at (padding, a trailer, a second image) costs nothing. An error
// (bad input) names the file if it cannot be read or is not a regular file.
class MappedFile {
 public:
  explicit MappedFile(const std::filesystem::path& path);
  // The regular file open as `fd` (which stays open), `name` standing for it
  // in messages.
  MappedFile(int fd, std::string_view name);
  MappedFile(const MappedFile&) = delete;
  MappedFile& operator=(const MappedFile&) = delete;
  ~MappedFile();

  [[nodiscard]] std::span<const std::uint8_t> bytes() const { return {data_, size_}; }

  // Lets the pages before `offset` go (they are read again from the file if
  // they are touched again), a few megabytes at a time.
  void release(std::size_t offset);

 private:
  void map(int fd, std::string_view name);

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t released_ = 0;
};

}  // namespace selfshow::veldran
