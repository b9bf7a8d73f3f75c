#pragma once

#include <filesystem>

namespace selfshow::fuzz {

// A fresh folder under the system's temporary folder for the files a fuzz
// target writes, removed with everything in it when the target ends.
class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace selfshow::fuzz
