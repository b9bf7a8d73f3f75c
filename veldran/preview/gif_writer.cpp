#include "veldran/preview/gif_writer.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/emulated/dac.h"
#include "platform/emulated/memory.h"
#include "veldran/preview/gif_lzw.h"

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

bool sameColour(const GifColorType& a, const GifColorType& b) {
  return a.Red == b.Red && a.Green == b.Green && a.Blue == b.Blue;
}

// The smallest colour map of 2^n entries (n at least 1) that holds `count`.
int mapBits(std::size_t count) {
  int bits = 1;
  while ((std::size_t{1} << bits) < count) ++bits;
  return bits;
}

// Writes frame after frame, each as little as shows the change from the one
// before: a fade changes the colours, not the pixels, so a frame holds only
// the rectangle of pixels whose colour changed, those in it that did not
// change transparent or in their own colour, whichever LZW packs better
// (gif_lzw.h). Its colours are the file's global map (the richest frame's)
// where they are the same and need it all; otherwise a map of its own
// holding only the colours the rectangle uses, as small as they allow,
// which shortens every code of its pixels too: in the dark passes of a fade
// a few colours do.
class FrameWriter {
 public:
  // The file's global map holds `globalRegisters`' colours.
  FrameWriter(GifFileType* gif, FrameSize size, const std::array<DacColor, Dac::kRegisters>& globalRegisters)
      : gif_(gif),
        width_(static_cast<std::size_t>(size.width)),
        height_(static_cast<std::size_t>(size.height)),
        shown_(width_ * height_),
        global_(frameColors(globalRegisters).rgb) {
    check(EGifPutScreenDesc(gif_, static_cast<int>(width_), static_cast<int>(height_), 8, 0,
                            mapOf(global_, Dac::kRegisters).get()),
          gif_, "screen");
    putLoopForever(gif_);
  }

  void put(const GifFrame& frame) {
    const FrameColors colors = frameColors(*frame.registers);
    std::vector<GifPixelType> indices(width_ * height_);
    for (std::size_t y = 0; y < height_; ++y) {
      const std::uint8_t* row = frame.pixels->data() + y * kScreenHeight / height_ * kScreenWidth;
      for (std::size_t x = 0; x < width_; ++x)
        indices[y * width_ + x] = colors.lowestAlike[row[x * kScreenWidth / width_]];
    }

    // The rectangle of pixels whose colour changes (the whole at first).
    std::size_t left = width_, right = 0, top = height_, bottom = 0;
    for (std::size_t y = 0; y < height_; ++y) {
      for (std::size_t x = 0; x < width_; ++x) {
        const std::size_t i = y * width_ + x;
        if (!first_ && sameColour(colors.rgb[indices[i]], shown_[i])) continue;
        left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
      }
    }
    if (left > right) left = right = top = bottom = 0;  // nothing changed: one pixel, written as it is
    std::array<bool, Dac::kRegisters> changedUses{};
    bool unchangedThere = false;
    for (std::size_t y = top; y <= bottom; ++y) {
      for (std::size_t x = left; x <= right; ++x) {
        const std::size_t i = y * width_ + x;
        if (!first_ && sameColour(colors.rgb[indices[i]], shown_[i])) {
          unchangedThere = true;
        } else {
          changedUses[indices[i]] = true;
        }
      }
    }
    if (right - left + 1 == 1 && bottom - top + 1 == 1) {
      changedUses[indices[top * width_ + left]] = true;  // the one pixel of a frame that changes nothing
      unchangedThere = false;
    }

    // Each register the rectangle uses gets a slot of the frame's map; an
    // unchanged pixel is written as the transparent slot, where there is one.
    std::array<int, Dac::kRegisters> slot{};
    std::vector<GifColorType> map;
    for (std::size_t r = 0; r < changedUses.size(); ++r) {
      if (!changedUses[r]) continue;
      slot[r] = static_cast<int>(map.size());
      map.push_back(colors.rgb[r]);
    }
    int transparent = NO_TRANSPARENT_COLOR;
    Map ownMap;
    const bool sameAsGlobal = std::equal(colors.rgb.begin(), colors.rgb.end(), global_.begin(), sameColour);
    const std::size_t slots = map.size() + (unchangedThere ? 1 : 0);
    if (sameAsGlobal && mapBits(slots) == 8) {
      // The global map, register by register; a register the rectangle does
      // not use stands for "as before".
      for (std::size_t r = 0; r < slot.size(); ++r) slot[r] = static_cast<int>(r);
      const auto unused = std::ranges::find(changedUses, false);
      if (unchangedThere && unused != changedUses.end()) {
        transparent = static_cast<int>(unused - changedUses.begin());
      }
      // giflib 5.2 drops (and leaks) the previous frame's own colour map when
      // a frame comes without one, so that map is freed here first.
      if (gif_->Image.ColorMap != nullptr) {
        GifFreeMapObject(gif_->Image.ColorMap);
        gif_->Image.ColorMap = nullptr;
      }
    } else {
      // A full map has no slot to spare, but then it holds every register,
      // and an unchanged pixel is written in its own colour.
      if (unchangedThere && map.size() < Dac::kRegisters) {
        transparent = static_cast<int>(map.size());
        map.push_back({0, 0, 0});
      }
      const int bits = mapBits(map.size());
      map.resize(std::size_t{1} << bits, GifColorType{0, 0, 0});
      ownMap = mapOf(map, static_cast<int>(map.size()));
    }

    // An unchanged pixel may be written either way: as transparent, or in
    // its own colour where the map has it; the encoder takes whichever packs.
    std::vector<GifPixelChoice> changed;
    changed.reserve((right - left + 1) * (bottom - top + 1));
    for (std::size_t y = top; y <= bottom; ++y) {
      for (std::size_t x = left; x <= right; ++x) {
        const std::size_t i = y * width_ + x;
        const bool same = !first_ && sameColour(colors.rgb[indices[i]], shown_[i]);
        const auto own = static_cast<std::int16_t>(slot[indices[i]]);
        if (same && transparent != NO_TRANSPARENT_COLOR) {
          const bool inMap = !ownMap || changedUses[indices[i]];
          const auto clear = static_cast<std::int16_t>(transparent);
          changed.push_back(inMap ? GifPixelChoice{own, clear} : GifPixelChoice{clear, -1});
        } else {
          changed.push_back({own, -1});
        }
        shown_[i] = colors.rgb[indices[i]];
      }
    }

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSE_DO_NOT;
    control.UserInputFlag = false;
    control.DelayTime = frame.delayCs;
    control.TransparentColor = transparent;
    GifByteType extension[4];
    const auto extensionBytes = EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extensionBytes), extension), gif_,
          "frame delay");
    check(EGifPutImageDesc(gif_, static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left + 1),
                           static_cast<int>(bottom - top + 1), false, ownMap.get()),
          gif_, "frame");
    putPixels(changed, std::max(2, ownMap ? ownMap->BitsPerPixel : 8));
    first_ = false;
  }

 private:
  // The pixels' codes from our own encoder, in sub-blocks of at most 255
  // bytes; giflib has written the code size with the image's descriptor.
  void putPixels(std::span<const GifPixelChoice> pixels, int minCodeSize) {
    const std::vector<std::uint8_t> codes = gifLzwCodes(pixels, minCodeSize);
    std::array<GifByteType, 256> block{};
    for (std::size_t at = 0; at < codes.size(); at += 255) {
      const std::size_t length = std::min<std::size_t>(255, codes.size() - at);
      block[0] = static_cast<GifByteType>(length);
      std::copy_n(codes.begin() + static_cast<std::ptrdiff_t>(at), length, block.begin() + 1);
      check(at == 0 ? EGifPutCode(gif_, minCodeSize, block.data()) : EGifPutCodeNext(gif_, block.data()), gif_,
            "pixels");
    }
    check(EGifPutCodeNext(gif_, nullptr), gif_, "pixels");
  }

  using Map = std::unique_ptr<ColorMapObject, ColorMapFreer>;
  static Map mapOf(std::span<const GifColorType> rgb, int count) {
    Map map(GifMakeMapObject(count, rgb.data()));
    if (!map) throw std::runtime_error("GIF encoder: out of memory");
    return map;
  }

  GifFileType* gif_;
  std::size_t width_, height_;
  std::vector<GifColorType> shown_;  // what the GIF shows so far, pixel by pixel
  std::array<GifColorType, Dac::kRegisters> global_;
  bool first_ = true;
};

// The colours of the frame that shows the most of them (the picture as
// held, in a show): the global map, which saves that frame, and those like
// it, a map of their own.
const std::array<DacColor, Dac::kRegisters>& richestColours(std::span<const GifFrame> frames) {
  static constexpr std::array<DacColor, Dac::kRegisters> kBlack{};
  const std::array<DacColor, Dac::kRegisters>* richest = &kBlack;
  std::size_t most = 0;
  for (const GifFrame& frame : frames) {
    std::array<std::uint32_t, Dac::kRegisters> packed{};
    for (std::size_t i = 0; i < packed.size(); ++i) {
      const DacColor c = (*frame.registers)[i];
      packed[i] = std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
    }
    std::ranges::sort(packed);
    const auto distinct = static_cast<std::size_t>(std::unique(packed.begin(), packed.end()) - packed.begin());
    if (distinct > most) most = distinct, richest = frame.registers;
  }
  return *richest;
}

}  // namespace

std::vector<std::uint8_t> encodeGif(std::span<const GifFrame> frames, FrameSize size,
                                    const std::function<void(std::size_t done)>& progress) {
  std::vector<std::uint8_t> out;
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpen(&out, appendBytes, &error));
  if (!gif) throw std::runtime_error(std::string("GIF encoder: ") + GifErrorString(error));
  EGifSetGifVersion(gif.get(), true);  // GIF89a: frame delays and the loop
  FrameWriter writer(gif.get(), size, richestColours(frames));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    writer.put(frames[i]);
    if (progress) progress(i + 1);
  }
  // Closing writes the trailer and frees the encoder, whatever it reports.
  if (EGifCloseFile(gif.release(), &error) != GIF_OK)
    throw std::runtime_error(std::string("GIF encoder: ") + GifErrorString(error));
  return out;
}

}  // namespace selfshow::veldran
