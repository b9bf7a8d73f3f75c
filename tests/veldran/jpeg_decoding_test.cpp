// A progressive JPEG whose scans go on and on: each costs a pass over the
// whole image, so a small file could keep veldran busy for minutes. It is
// refused by its count of scans.
#include "veldran/decode/jpeg_decoding.h"

// clang-format off
#include <cstdio>  // jpeglib.h needs FILE first
#include <jpeglib.h>
// clang-format on

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "veldran/veldran_error.h"

namespace selfshow::veldran::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A grey progressive JPEG of `width` × `height` made by libjpeg.
Bytes progressiveJpeg(JDIMENSION width, JDIMENSION height) {
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&info, &out, &size);
  info.image_width = width;
  info.image_height = height;
  info.input_components = 1;
  info.in_color_space = JCS_GRAYSCALE;
  jpeg_set_defaults(&info);
  jpeg_simple_progression(&info);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(width);
  while (info.next_scanline < height) {
    for (JDIMENSION x = 0; x < width; ++x) row[x] = static_cast<JSAMPLE>((x + info.next_scanline) % 256);
    JSAMPROW rows[] = {row.data()};
    (void)jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  Bytes bytes(out, out + size);
  std::free(out);
  return bytes;
}

// The same file with its last scan (from its start-of-scan marker to the end
// marker) repeated `times` times over.
Bytes withLastScanRepeated(const Bytes& jpeg, int times) {
  const auto end = jpeg.end() - 2;  // the end marker
  auto lastScan = jpeg.begin();
  for (auto at = jpeg.begin() + 2; at + 1 < end; ++at) {
    if (at[0] == 0xFF && at[1] == 0xDA) lastScan = at;
  }
  Bytes out(jpeg.begin(), end);
  for (int i = 0; i < times; ++i) out.insert(out.end(), lastScan, end);
  out.insert(out.end(), end, jpeg.end());
  return out;
}

const SizeCheck kAnySize = [](std::uint64_t, std::uint64_t) {};

TEST(JpegScans, AFewAreReadAndThousandsAreRefused) {
  const Bytes jpeg = progressiveJpeg(64, 48);
  EXPECT_EQ(decodeJpeg(withLastScanRepeated(jpeg, 20), kAnySize).rgba.width, 64);
  try {
    (void)decodeJpeg(withLastScanRepeated(jpeg, 5000), kAnySize);
    FAIL() << "a JPEG of 5000 scans was read";
  } catch (const VeldranError& error) {
    EXPECT_EQ(error.exitCode(), kExitBadInput);
    EXPECT_NE(std::string(error.what()).find("more than 300 scans"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace selfshow::veldran::testing
