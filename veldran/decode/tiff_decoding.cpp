#include "veldran/decode/tiff_decoding.h"

#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "veldran/decode/image_loading.h"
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

LoadedImage decodeTiff(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize,
                       [[maybe_unused]] const ByteRelease& release) {
  MemoryFile file{bytes, 0, {}};
  const std::unique_ptr<TIFFOpenOptions, OptionsDeleter> options(TIFFOpenOptionsAlloc());
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), keepError, &file);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), ignoreWarning, &file);
  TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), static_cast<tmsize_t>(kMaxImagePixels * 4));
  const std::unique_ptr<TIFF, TiffDeleter> tiff(TIFFClientOpenExt("image", "rm", &file, readBytes, refuseWrite, seekTo,
                                                                  closeFile, sizeOf, noMap, noUnmap, options.get()));
  if (!tiff) fail(file);
  std::uint32_t width = 0, height = 0;
  if (TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) != 1 ||
      TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) != 1) {
    fail(file);
  }
  checkSize(width, height);

  RgbaImage image{static_cast<int>(width), static_cast<int>(height), {}};
  image.pixels.resize(std::size_t{width} * height);
  // libtiff's RGBA words hold R, G, B and A from the lowest byte up: on this
  // little-endian machine, the bytes of Rgba8 in order.
  static_assert(std::endian::native == std::endian::little);
  auto* raster = reinterpret_cast<std::uint32_t*>(image.pixels.data());
  if (TIFFReadRGBAImageOriented(tiff.get(), width, height, raster, ORIENTATION_TOPLEFT, 1) != 1) fail(file);
  // The colours come premultiplied by alpha, whichever alpha the file has.
  for (Rgba8& p : image.pixels) {
    if (p.a == 0 || p.a == 255) continue;
    const auto straight = [a = p.a](std::uint8_t c) {
      return static_cast<std::uint8_t>(std::min(255, (c * 255 + a / 2) / a));
    };
    p = Rgba8{straight(p.r), straight(p.g), straight(p.b), p.a};
  }
  return {std::move(image), std::nullopt};
}

}  // namespace selfshow::veldran
