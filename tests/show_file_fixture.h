#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "picture/picture_block.h"

namespace selfshow::testing {

// A file in a fresh temporary folder, removed with the folder when done.
class TempFile {
 public:
  explicit TempFile(const std::vector<std::uint8_t>& bytes);
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  ~TempFile();
  [[nodiscard]] const std::string& path() const { return path_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

// A self-showing file: `leadingBytes` bytes of stand-in program, the block,
// and `trailing` bytes behind it.
[[nodiscard]] std::vector<std::uint8_t> showFileBytes(std::size_t leadingBytes, const PictureBlock& block,
                                                      std::size_t trailing = 0);

// A block whose pixels run through colours 0 to 254 and whose palette entry n
// is (n mod 64, n / 4, 63 - n mod 64), with entry 255 black.
[[nodiscard]] PictureBlock sampleBlock(BlockTrailer trailer = {});

// A block whose palette is `palette` and whose every other byte is as sampleBlock.
[[nodiscard]] PictureBlock blockWithPalette(const PaletteBuffer& palette, BlockTrailer trailer);

inline constexpr std::uint16_t kKeyA = 0x1E61;
inline constexpr std::uint16_t kKeyB = 0x3062;
inline constexpr std::uint16_t kKeyC = 0x2E63;
inline constexpr std::uint16_t kCtrlC = 0x2E03;
inline constexpr std::uint16_t kLeftArrow = 0x4B00;

// Runs the show on a file holding `bytes`.
[[nodiscard]] HeadlessRun runOn(const std::vector<std::uint8_t>& bytes, std::vector<ScriptedInput> script,
                                bool refuseVga = false);

}  // namespace selfshow::testing
