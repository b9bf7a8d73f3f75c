#include "veldran/decode/tiff_decoding.h"

#include <tiffio.h>

#include <algorithm>
#include <bit>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "veldran/decode/image_loading.h"
#include "veldran/decode/image_rows.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// libtiff reads through these from the bytes in memory.
struct MemoryFile {
  std::span<const std::uint8_t> bytes;
  toff_t at = 0;
  std::string firstError;  // libtiff's words for what went wrong first
};

MemoryFile& fileOf(thandle_t handle) { return *static_cast<MemoryFile*>(handle); }

tmsize_t readBytes(thandle_t handle, void* into, tmsize_t count) {
  MemoryFile& file = fileOf(handle);
  if (count < 0 || file.at >= file.bytes.size()) return 0;
  const auto n = std::min<toff_t>(static_cast<toff_t>(count), file.bytes.size() - file.at);
  std::memcpy(into, file.bytes.data() + file.at, n);
  file.at += n;
  return static_cast<tmsize_t>(n);
}
tmsize_t refuseWrite(thandle_t, void*, tmsize_t) { return -1; }
toff_t seekTo(thandle_t handle, toff_t offset, int whence) {
  MemoryFile& file = fileOf(handle);
  const toff_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? file.at : file.bytes.size();
  file.at = base + offset;
  return file.at;
}
int closeFile(thandle_t) { return 0; }
toff_t sizeOf(thandle_t handle) { return fileOf(handle).bytes.size(); }
int noMap(thandle_t, void**, toff_t*) { return 0; }
void noUnmap(thandle_t, void*, toff_t) {}

int keepError(TIFF*, void* user, const char*, const char* format, va_list args) {
  auto& file = *static_cast<MemoryFile*>(user);
  if (file.firstError.empty()) {
    char text[512];
    std::vsnprintf(text, sizeof text, format, args);
    file.firstError = text;
  }
  return 1;  // handled: nothing goes to standard error
}
int ignoreWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

struct RgbaReading {
  TIFFRGBAImage image{};
  bool begun = false;
  RgbaReading() = default;
  RgbaReading(const RgbaReading&) = delete;
  RgbaReading& operator=(const RgbaReading&) = delete;
  ~RgbaReading() {
    if (begun) TIFFRGBAImageEnd(&image);
  }
};

struct OptionsDeleter {
  void operator()(TIFFOpenOptions* options) const { TIFFOpenOptionsFree(options); }
};
struct TiffDeleter {
  void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

[[noreturn]] void fail(const MemoryFile& file) {
  const std::string& why = file.firstError;
  if (why.find("Read error") != std::string::npos || why.find("cut short") != std::string::npos ||
      why.find("end of file") != std::string::npos) {
    failBadInput("the TIFF data is cut short (" + why + ")");
  }
  failBadInput("cannot decode the TIFF image (" + (why.empty() ? std::string("libtiff gave no reason") : why) +
               "); the file is corrupt or in a form libtiff does not read");
}

}  // namespace

LoadedImage decodeTiff(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize, const ByteRelease& release) {
  MemoryFile file{bytes, 0, {}};
  const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keepError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreWarning, &file);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMostDecodingBytes));
  const std::unique_ptr<TIFF, TiffDeleter> tiff(TIFFClientOpenExt("image", "rm", &file, readBytes, refuseWrite, seekTo,
                                                                  closeFile, sizeOf, noMap, noUnmap, options.get()));
  if (!tiff) fail(file);
  std::uint32_t width = 0, height = 0;
  if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1) {
    fail(file);
  }
  checkSize(width, height);
  // Every strip or tile must lie within the file before the image is made
  // for them: a header alone does not make veldran allocate for its pixels.
  const bool tiled = TIFFIsTiled(tiff.get()) != 0;
  const std::uint32_t pieces = tiled ? TIFFNumberOfTiles(tiff.get()) : TIFFNumberOfStrips(tiff.get());
  for (std::uint32_t i = 0; i < pieces; ++i) {
    const std::uint64_t at = TIFFGetStrileOffset(tiff.get(), i), count = TIFFGetStrileByteCount(tiff.get(), i);
    if (at > bytes.size() || count > bytes.size() - at) {
      failBadInput("the TIFF data is cut short (its " + std::string(tiled ? "tile " : "strip ") + std::to_string(i) +
                   " lies past the end of the file)");
    }
  }

  // A band of rows at a time, as many as a strip or a tile holds: libtiff
  // decodes each strip or tile once, and the image is never whole.
  char why[1024] = {};
  RgbaReading reading;
  if (TIFFRGBAImageOK(tiff.get(), why) == 0 || TIFFRGBAImageBegin(&reading.image, tiff.get(), 1, why) == 0) {
    if (file.firstError.empty()) file.firstError = why;
    fail(file);
  }
  reading.begun = true;
  reading.image.req_orientation = ORIENTATION_TOPLEFT;
  std::uint32_t band = 0;
  TIFFGetFieldDefaulted(tiff.get(), tiled ? TIFFTAG_TILELENGTH : TIFFTAG_ROWSPERSTRIP, &band);
  band = std::clamp<std::uint32_t>(band, 1, height);
  std::uint16_t orientation = ORIENTATION_TOPLEFT;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
  // libtiff turns each band upright, so a file stored from the bottom has
  // its bands in the other order.
  const bool fromTheBottom = orientation == ORIENTATION_BOTRIGHT || orientation == ORIENTATION_BOTLEFT ||
                             orientation == ORIENTATION_RIGHTBOT || orientation == ORIENTATION_LEFTBOT;

  // libtiff decodes a whole strip or tile at once into a buffer of its own,
  // and a band of them comes out as RGBA: a file of one strip of 10000×10000
  // would hold both at the image's full size. Such a file is refused.
  const std::uint64_t pieceBytes = tiled ? TIFFTileSize64(tiff.get()) : TIFFStripSize64(tiff.get());
  const std::uint64_t rasterBytes = std::uint64_t{width} * band * sizeof(Rgba8);
  if (pieceBytes + rasterBytes + ImageRows::imageBytes(width, height) > kMostDecodingBytes) {
    failBadInput("the TIFF image keeps " + std::to_string(band) + " rows of " + std::to_string(width) +
                 " pixels in each " + (tiled ? "tile" : "strip") + ", " +
                 std::to_string((pieceBytes + rasterBytes) >> 20) +
                 " MiB to decode at once, more than veldran takes; save it with fewer rows to a strip (tiffcp -r 64)");
  }
  ImageRows rows(static_cast<int>(width), static_cast<int>(height));
  std::vector<Rgba8> raster(std::size_t{width} * band);
  std::uint16_t planes = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tiff.get(), TIFFTAG_PLANARCONFIG, &planes);
  const std::uint32_t piecesAcross = tiled ? TIFFNumberOfTiles(tiff.get()) / ((height + band - 1) / band) : 1;
  // libtiff's RGBA words hold R, G, B and A from the lowest byte up: on this
  // little-endian machine, the bytes of Rgba8 in order.
  static_assert(std::endian::native == std::endian::little);
  for (std::uint32_t first = 0; first < height; first += band) {
    const std::uint32_t count = std::min(band, height - first);
    reading.image.row_offset = static_cast<int>(first);
    reading.image.col_offset = 0;
    if (TIFFRGBAImageGet(&reading.image, reinterpret_cast<std::uint32_t*>(raster.data()), width, count) != 1) {
      fail(file);
    }
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::span<Rgba8> row(raster.data() + std::size_t{i} * width, width);
      // The colours come premultiplied by alpha, whichever alpha the file has.
      for (Rgba8& p : row) {
        if (p.a == 0 || p.a == 255) continue;
        const auto straight = [a = p.a](std::uint8_t c) {
          return static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
        };
        p = Rgba8{straight(p.r), straight(p.g), straight(p.b), p.a};
      }
      rows.put(static_cast<int>(fromTheBottom ? height - first - count + i : first + i), row);
    }
    // The band's pieces are done with; the next band's come after them in
    // a file written in order (one plane after another would read back).
    const std::uint32_t next = (first + band) / band * piecesAcross;
    if (planes == PLANARCONFIG_CONTIG && next < pieces) {
      releaseBefore(release, static_cast<std::size_t>(
                                 std::min<std::uint64_t>(TIFFGetStrileOffset(tiff.get(), next), bytes.size())));
    }
  }
  return {std::move(rows).take(), std::nullopt};
}

}  // namespace selfshow::veldran
