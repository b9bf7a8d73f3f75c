#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "picture/picture_block.h"
#include "veldran/core/rgba_image.h"

namespace selfshow::veldran::testing {

// A fresh temporary folder, removed with everything in it when done.
class TempFolder {
 public:
  TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  ~TempFolder();
  [[nodiscard]] std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // The names in the folder, sorted: to see that a failure left nothing behind.
  [[nodiscard]] std::vector<std::string> names() const;

 private:
  std::filesystem::path path_;
};

// One run of the veldran program: its exit code and what it wrote.
struct VeldranRun {
  int exitCode = -1;
  std::string out;
  std::string err;
  [[nodiscard]] std::vector<std::string> errLines() const;
};
[[nodiscard]] VeldranRun runVeldran(const std::vector<std::string>& args, mode_t umask = 022);
// The same with another copy of veldran: one that finds other programs beside it.
[[nodiscard]] VeldranRun runVeldranAt(const std::filesystem::path& veldran, const std::vector<std::string>& args,
                                      mode_t umask = 022);

// The show program the tests build pictures from: the real selfshow when the
// build has it, else a stand-in (fakeShowProgram) in `folder`.
[[nodiscard]] std::filesystem::path showProgram(const TempFolder& folder);

[[nodiscard]] std::vector<std::uint8_t> readBytes(const std::filesystem::path& path);
void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

// Test images, made here rather than kept as files.
[[nodiscard]] RgbaImage photoLike(int width, int height);  // smooth gradients and fine detail
[[nodiscard]] RgbaImage flatColours(int width, int height, const std::vector<Rgba8>& colours);  // vertical stripes
[[nodiscard]] RgbaImage filled(int width, int height, Rgba8 colour);
void savePng(const std::filesystem::path& path, const RgbaImage& image);
void saveJpeg(const std::filesystem::path& path, const RgbaImage& image);
// An 8-bit BMP with a 256-entry palette: the form of classic VGA art.
void saveIndexedBmp(const std::filesystem::path& path, const IndexedImage& image);

// The colours a block shows, pixel by pixel, as 8-bit values.
[[nodiscard]] std::vector<Rgba8> shownPixels(const PictureBlock& block);

}  // namespace selfshow::veldran::testing
