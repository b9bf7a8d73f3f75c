#include "veldran/decode/gif_decoding.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "veldran/decode/image_rows.h"
#include "veldran/decode/palette_image.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  const ByteRelease& release;
  std::size_t at = 0;
};

// giflib's input function: as many of the wanted bytes as are left. A short
// count is how giflib learns that the file is cut short. giflib reads the
// file once from the start, so what it has read is done with.
int readFromMemory(GifFileType* gif, GifByteType* out, int wanted) {
  auto& reader = *static_cast<MemoryReader*>(gif->UserData);
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(wanted, 0)), reader.bytes.size() - reader.at);
  std::memcpy(out, reader.bytes.data() + reader.at, count);
  reader.at += count;
  releaseBefore(reader.release, reader.at);
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

[[noreturn]] void failed(const char* why) {
  failBadInput(std::string("cannot decode the GIF image (") + why + "); the file is corrupt or cut short");
}
[[noreturn]] void failed(int gifError) {
  const char* why = GifErrorString(gifError);
  failed(why != nullptr ? why : "a damaged GIF");
}

// Interlaced images come in four passes: every eighth row from row 0, every
// eighth from row 4, every fourth from row 2, every second from row 1.
std::vector<int> rowOrder(int height, bool interlaced) {
  std::vector<int> rows;
  rows.reserve(static_cast<std::size_t>(height));
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  constexpr std::array<std::array<int, 2>, 4> kPasses = {{{0, 8}, {4, 8}, {2, 4}, {1, 2}}};
  for (const auto [first, step] : kPasses) {
    for (int y = first; y < height; y += step) rows.push_back(y);
  }
  return rows;
}

LoadedImage readFirstImage(GifFileType& gif, int transparentColor, const SizeCheck& checkSize) {
  if (DGifGetImageDesc(&gif) == GIF_ERROR) failed(gif.Error);
  const GifImageDesc& desc = gif.Image;
  const ColorMapObject* colors = desc.ColorMap != nullptr ? desc.ColorMap : gif.SColorMap;
  if (colors == nullptr || colors->ColorCount < 1 || colors->ColorCount > 256) failed("no colour table");
  if (desc.Width < 1 || desc.Height < 1) failed("an image without pixels");
  checkSize(static_cast<std::uint64_t>(desc.Width), static_cast<std::uint64_t>(desc.Height));
  const auto width = static_cast<std::size_t>(desc.Width), height = static_cast<std::size_t>(desc.Height);

  // As many entries as the colour table, no more, so that an image's own
  // number of colours is seen; the transparent colour's alpha is 0.
  std::vector<Rgba8> palette;
  for (int i = 0; i < colors->ColorCount; ++i) {
    const GifColorType c = colors->Colors[i];
    palette.push_back(Rgba8{c.Red, c.Green, c.Blue, i == transparentColor ? std::uint8_t{0} : std::uint8_t{255}});
  }
  if (width == kVgaWidth && height == kVgaHeight) {  // VGA art, kept as indices
    std::vector<std::uint8_t> indices(width * height);
    for (const int y : rowOrder(desc.Height, desc.Interlace)) {
      if (DGifGetLine(&gif, indices.data() + static_cast<std::size_t>(y) * width, desc.Width) == GIF_ERROR) {
        failed(gif.Error);
      }
    }
    return paletteImage(desc.Width, desc.Height, std::move(palette), std::move(indices));
  }
  // An index past the table's end shows as black, as other decoders show it.
  palette.resize(256, Rgba8{0, 0, 0, 255});
  ImageRows rows(desc.Width, desc.Height, desc.Interlace ? RowOrder::interlaced : RowOrder::inBands);
  std::vector<std::uint8_t> indices(width);
  std::vector<Rgba8> line(width);
  for (const int y : rowOrder(desc.Height, desc.Interlace)) {
    if (DGifGetLine(&gif, indices.data(), desc.Width) == GIF_ERROR) failed(gif.Error);
    std::ranges::transform(indices, line.begin(), [&](std::uint8_t index) { return palette[index]; });
    rows.put(y, line);
  }
  return {std::move(rows).take(), std::nullopt};
}

// Whether another image follows the one just read, past any extensions: an
// animation. What cannot be read past it is taken for none.
bool anotherImageFollows(GifFileType& gif) {
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(&gif, &record) == GIF_ERROR) return false;
    if (record == IMAGE_DESC_RECORD_TYPE) return true;
    if (record != EXTENSION_RECORD_TYPE) return false;
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(&gif, &code, &block) == GIF_ERROR) return false;
    while (block != nullptr) {
      if (DGifGetExtensionNext(&gif, &block) == GIF_ERROR) return false;
    }
  }
}

}  // namespace

LoadedImage decodeGif(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize, const ByteRelease& release) {
  MemoryReader reader{bytes, release};
  int error = 0;
  const GifFile gif(DGifOpen(&reader, readFromMemory, &error));
  if (!gif) failed(error);
  int transparentColor = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) failed(gif->Error);
    switch (record) {
      case IMAGE_DESC_RECORD_TYPE: {
        LoadedImage image = readFirstImage(*gif, transparentColor, checkSize);
        image.animated = anotherImageFollows(*gif);
        return image;
      }
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) failed(gif->Error);
        // A graphic control block ahead of the image names its transparent colour.
        GraphicsControlBlock control{};
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
          transparentColor = control.TransparentColor;
        }
        while (block != nullptr) {
          if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) failed(gif->Error);
        }
        break;
      }
      case TERMINATE_RECORD_TYPE:
        failed("the file holds no image");
      default:
        break;  // nothing else comes before an image's pixels
    }
  }
}

}  // namespace selfshow::veldran
