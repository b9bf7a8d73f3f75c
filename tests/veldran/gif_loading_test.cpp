// GIFs are decoded with giflib: the first image, its colour table, its
// transparent colour and its rows in order, interlaced or not; and a damaged
// file is refused, not a crash.
#include <gif_lib.h>
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "tests/veldran/gif_in_memory.h"
#include "tests/veldran/veldran_fixture.h"
#include "veldran/decode/image_loading.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran::testing {
namespace {

// The sizes have to stay 320×200 and at most 256 colours, because the test below requires the
// loader to return the image with its palette.
constexpr int kWidth = 320;
constexpr int kHeight = 200;
constexpr int kColours = 16;
constexpr int kTransparent = 5;

// Each row is the one above shifted by 3, so row 0 starts at colour 0 and row 1 at colour 3. As 3
// and 16 share no factor, rows fewer than 16 apart always differ, and a row put in a neighbour's
// place is noticed.
std::uint8_t indexAt(int x, int y) { return static_cast<std::uint8_t>((x + 3 * y) % kColours); }

// A 320×200 GIF of 16 colours with colour 5 transparent, its rows stored in
// the four interlaced passes or from the top.
std::vector<std::uint8_t> gifBytes(bool interlaced) {
  std::vector<std::uint8_t> out;
  int error = 0;
  // giflib keeps the address of `out` as its user data, so the vector must stay where it is until
  // the file is closed.
  GifFileType* gif = EGifOpen(&out, appendToVector, &error);
  EXPECT_NE(gif, nullptr);
  std::array<GifColorType, kColours> colours{};
  for (int i = 0; i < kColours; ++i) {
    // Sixteen distinct colours that stay within a byte: entry 15 is 240, 15, 120.
    colours[static_cast<std::size_t>(i)] = GifColorType{
        static_cast<GifByteType>(i * 16), static_cast<GifByteType>(255 - i * 16), static_cast<GifByteType>(i * 8)};
  }
  // giflib makes a colour map only for a power of two of colours. It copies them here and again
  // for the screen, so this map remains ours to free.
  ColorMapObject* map = GifMakeMapObject(kColours, colours.data());
  // The version goes out with the screen description, so it must be set before that; the
  // transparency extension belongs to GIF89.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, map);
  GraphicsControlBlock control{};
  control.TransparentColor = kTransparent;
  std::array<GifByteType, 4> extension{};
  EGifGCBToExtension(&control, extension.data());
  // A graphics control extension applies to the image that follows it, so it has to be written
  // before the image description.
  EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension.size()), extension.data());
  // The interlace argument only marks the image; giflib writes lines in the order it is given
  // them. Without a colour map of its own, the image uses the screen's.
  EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, interlaced, nullptr);
  std::vector<int> rows;
  if (interlaced) {
    // First row and step of each pass: 25, 25, 50 and 100 rows, which together make the 200.
    for (const auto& [first, step] : {std::pair{0, 8}, std::pair{4, 8}, std::pair{2, 4}, std::pair{1, 2}}) {
      for (int y = first; y < kHeight; y += step) rows.push_back(y);
    }
  } else {
    for (int y = 0; y < kHeight; ++y) rows.push_back(y);
  }
  std::array<GifPixelType, kWidth> line{};
  for (const int y : rows) {
    // The pixels follow the row's place in the picture, not its turn in the file.
    for (int x = 0; x < kWidth; ++x) line[static_cast<std::size_t>(x)] = indexAt(x, y);
    EGifPutLine(gif, line.data(), kWidth);
  }
  // Closing writes the end of the file and frees `gif`, so `out` is complete only from here on.
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  GifFreeMapObject(map);
  return out;
}

class GifLoading : public ::testing::TestWithParam<bool> {};

TEST_P(GifLoading, GivesTheFirstImageWithItsColoursTransparencyAndRowsInOrder) {
  const TempFolder folder;
  writeBytes(folder / "art.gif", gifBytes(GetParam()));
  const LoadedImage image = loadImage(folder / "art.gif");

  ASSERT_EQ(image.rgba.width, kWidth);
  ASSERT_EQ(image.rgba.height, kHeight);
  ASSERT_TRUE(image.indexed);  // 320×200 with a palette: native VGA art
  ASSERT_EQ(image.indexed->palette.size(), std::size_t{kColours});
  for (int i = 0; i < kColours; ++i) {
    const Rgba8 c = image.indexed->palette[static_cast<std::size_t>(i)];
    // The transparent entry keeps its colour and loses only its alpha: entry 5 is 80, 175, 40, 0.
    EXPECT_EQ(c, (Rgba8{static_cast<std::uint8_t>(i * 16), static_cast<std::uint8_t>(255 - i * 16),
                        static_cast<std::uint8_t>(i * 8), static_cast<std::uint8_t>(i == kTransparent ? 0 : 255)}))
        << "entry " << i;
  }
  // Counted rather than expected one by one, as a wrong row order could otherwise print thousands
  // of failures.
  int wrong = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const auto at = static_cast<std::size_t>(y * kWidth + x);
      if (image.indexed->indices[at] != indexAt(x, y)) ++wrong;
      // Checked both ways: a pixel is clear exactly where its index is 5, as at (5, 0) and (2, 1).
      if ((image.rgba.pixels[at].a == 0) != (indexAt(x, y) == kTransparent)) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Rows, GifLoading, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& rows) {
                           return rows.param ? "Interlaced" : "FromTheTop";
                         });

// Found by fuzzing: SDL_image's GIF reader freed a wild pointer on this file
// and took the process down with it.
TEST(GifLoading, RefusesADamagedFileThatCrashedTheOldDecoder) {
  const std::vector<std::uint8_t> damaged = {
      0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x10, 0x00, 0x0c, 0x00, 0xf3, 0x00, 0x00, 0x17, 0x00, 0x74, 0x2e, 0x00,
      0x69, 0x46, 0x00, 0x5d, 0x5d, 0x00, 0x51, 0x74, 0x00, 0x46, 0x8b, 0x00, 0x3a, 0xa2, 0x00, 0x2f, 0xb9, 0x00,
      0x23, 0xd1, 0x00, 0x17, 0xe8, 0x00, 0x0c, 0xff, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00,
      0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
      0x00, 0x00, 0x10, 0x00, 0x0c, 0x00, 0x00, 0x04, 0x39, 0x50, 0xc9, 0x49, 0xab, 0x4a, 0x38, 0xeb, 0x9d, 0x90,
      0xff, 0x60, 0x88, 0x1c, 0x64, 0x69, 0x9e, 0x87, 0xa1, 0xae, 0x6c, 0x6b, 0x14, 0x70, 0x2c, 0xcf, 0x05, 0x61,
      0x2d, 0xdf, 0x78, 0x4e, 0x0c, 0x7c, 0xef, 0xff, 0x03, 0x81, 0x70, 0x48, 0x2c, 0x0a, 0x02, 0xc8, 0xa4, 0x72,
      0x19, 0x00, 0x38, 0x9f, 0xd0, 0x28, 0x60, 0x41, 0xad, 0x5a, 0xaf, 0x8b, 0x08, 0x00, 0x3b};
  const TempFolder folder;
  writeBytes(folder / "damaged.gif", damaged);
  try {
    (void)loadImage(folder / "damaged.gif");
    // FAIL returns from the test without throwing, so the handler below sees only what loadImage
    // throws.
    FAIL() << "the damaged GIF was taken";
  } catch (const VeldranError& error) {
    EXPECT_EQ(error.exitCode(), kExitBadInput);
    EXPECT_NE(std::string(error.what()).find("cannot decode the GIF image"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace selfshow::veldran::testing
