#include "veldran/preview/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <stdexcept>
#include <string>

#include "platform/emulated/dac.h"
#include "platform/emulated/memory.h"

namespace selfshow::veldran {

namespace {

// giflib hands its encoded bytes to this function, one block at a time.
int appendBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto& out = *static_cast<std::vector<std::uint8_t>*>(gif->UserData);
  out.insert(out.end(), bytes, bytes + length);
  return length;
}

void check(int result, const GifFileType* gif, const char* step) {
  if (result != GIF_OK)
    throw std::runtime_error(std::string("GIF encoder: ") + step + ": " + GifErrorString(gif->Error));
}

struct GifCloser {
  void operator()(GifFileType* gif) const { (void)EGifCloseFile(gif, nullptr); }
};
struct ColorMapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// The Netscape application extension: loop count 0 plays forever.
void putLoopForever(GifFileType* gif) {
  static constexpr GifByteType kApplication[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static constexpr GifByteType kLoop[] = {1, 0, 0};
  check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), gif, "loop");
  check(EGifPutExtensionBlock(gif, sizeof kApplication, kApplication), gif, "loop");
  check(EGifPutExtensionBlock(gif, sizeof kLoop, kLoop), gif, "loop");
  check(EGifPutExtensionTrailer(gif), gif, "loop");
}

// A frame's colours at 8 bits, and for each register the lowest one that
// shows the same colour. Pixels that look alike then carry one index, which
// is what LZW compresses: in the dark passes of a fade most colours coincide.
struct FrameColors {
  std::array<GifColorType, Dac::kRegisters> rgb{};
  std::array<GifPixelType, Dac::kRegisters> lowestAlike{};
};

FrameColors frameColors(const std::array<DacColor, Dac::kRegisters>& registers) {
  FrameColors colors;
  for (std::size_t i = 0; i < registers.size(); ++i) {
    const DacColor c = registers[i];
    colors.rgb[i] = {dacToRgb8(c.red), dacToRgb8(c.green), dacToRgb8(c.blue)};
    std::size_t first = 0;
    while (registers[first] != c) ++first;
    colors.lowestAlike[i] = static_cast<GifPixelType>(first);
  }
  return colors;
}

void putFrame(GifFileType* gif, const GifFrame& frame, FrameSize size) {
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = frame.delayCs;
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifByteType extension[4];
  const auto extensionBytes = EGifGCBToExtension(&control, extension);
  check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionBytes), extension), gif, "frame delay");

  const FrameColors colors = frameColors(*frame.registers);
  const std::unique_ptr<ColorMapObject, ColorMapFreer> map(GifMakeMapObject(Dac::kRegisters, colors.rgb.data()));
  if (!map) throw std::runtime_error("GIF encoder: out of memory");
  const auto width = static_cast<std::size_t>(size.width), height = static_cast<std::size_t>(size.height);
  std::vector<GifPixelType> pixels(width * height);
  for (std::size_t y = 0; y < height; ++y) {
    const std::uint8_t* row = frame.pixels->data() + y * kScreenHeight / height * kScreenWidth;
    for (std::size_t x = 0; x < width; ++x) pixels[y * width + x] = colors.lowestAlike[row[x * kScreenWidth / width]];
  }
  check(EGifPutImageDesc(gif, 0, 0, size.width, size.height, false, map.get()), gif, "frame");
  check(EGifPutLine(gif, pixels.data(), size.width * size.height), gif, "pixels");
}

}  // namespace

std::vector<std::uint8_t> encodeGif(std::span<const GifFrame> frames, FrameSize size,
                                    const std::function<void(std::size_t done)>& progress) {
  std::vector<std::uint8_t> out;
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, appendBytes, &error));
  if (!gif) throw std::runtime_error(std::string("GIF encoder: ") + GifErrorString(error));
  EGifSetGifVersion(gif.get(), true);  // GIF89a: frame delays and the loop
  check(EGifPutScreenDesc(gif.get(), size.width, size.height, 8, 0, nullptr), gif.get(), "screen");
  putLoopForever(gif.get());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    putFrame(gif.get(), frames[i], size);
    if (progress) progress(i + 1);
  }
  // Closing writes the trailer and frees the encoder, whatever it reports.
  if (EGifCloseFile(gif.release(), &error) != GIF_OK)
    throw std::runtime_error(std::string("GIF encoder: ") + GifErrorString(error));
  return out;
}

}  // namespace selfshow::veldran
