#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/picture_block.h"
#include "tests/show_file_fixture.h"

namespace selfshow::testing {

// `veldran preview` run in this process, with what it wrote to the console.
struct PreviewResult {
  int exitCode = -1;
  std::string out;
  std::string err;
};
[[nodiscard]] PreviewResult runPreview(const std::vector<std::string>& args);

// A Linux picture of `block` (a stand-in program and the block), and the preview's outputs beside it; all of
// it goes when the value does.
class PreviewFiles {
 public:
  explicit PreviewFiles(const PictureBlock& block);
  [[nodiscard]] const std::string& show() const { return file_.path(); }
  [[nodiscard]] std::string gif() const { return file_.path() + ".gif"; }
  [[nodiscard]] std::string wav() const { return file_.path() + ".wav"; }

  // Previews the file into gif() (and wav()), with `more` options; the key
  // at 0 ms unless `more` gives --key-at, so that the fades follow at once,
  // and the frames the screen's own 320×200 unless it gives --scale.
  [[nodiscard]] PreviewResult preview(std::vector<std::string> more = {}) const;
  // The same with no key given: the picture held for the hold.
  [[nodiscard]] PreviewResult previewHeld(std::vector<std::string> more = {}) const;

 private:
  TempFile file_;
};

using Rgb = std::array<std::uint8_t, 3>;

struct DecodedFrame {
  std::vector<Rgb> shown;  // every pixel's colour, rows from the top
  int delayCs = 0;
  std::size_t mapColors = 0;  // how many colours its map (its own or the global one) holds
};
// The frames of a GIF file as they show, each drawn over the ones before in
// the colours of its map.
[[nodiscard]] std::vector<DecodedFrame> readGif(const std::string& path);

struct DecodedWav {
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  std::vector<std::int16_t> samples;
};
[[nodiscard]] DecodedWav readWav(const std::string& path);

// The palette the show sends for `palette` at fade level `level`: every byte
// at the lower of its level and `level`, shown at 8 bits.
[[nodiscard]] Rgb shownAtLevel(const PaletteBuffer& palette, std::size_t entry, int level);

}  // namespace selfshow::testing
