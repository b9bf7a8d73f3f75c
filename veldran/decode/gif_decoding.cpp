#include "veldran/decode/gif_decoding.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace selfshow::veldran {

namespace {

struct MemoryReader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
};

// giflib's input function: as many of the wanted bytes as are left. A short
// count is how giflib learns that the file is cut short.
int readFromMemory(GifFileType* gif, GifByteType* out, int wanted) {
  auto& reader = *static_cast<MemoryReader*>(gif->UserData);
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(wanted, 0)), reader.bytes.size() - reader.at);
  std::memcpy(out, reader.bytes.data() + reader.at, count);
  reader.at += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    DGifCloseFile(gif, &ignored);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

Surface failed(const char* why) {
  SDL_SetError("%s", why);
  return nullptr;
}
Surface failed(int gifError) {
  const char* why = GifErrorString(gifError);
  return failed(why != nullptr ? why : "a damaged GIF");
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

Surface readFirstImage(GifFileType& gif, int transparentColor, const SizeCheck& checkSize) {
  if (DGifGetImageDesc(&gif) == GIF_ERROR) return failed(gif.Error);
  const GifImageDesc& desc = gif.Image;
  const ColorMapObject* colors = desc.ColorMap != nullptr ? desc.ColorMap : gif.SColorMap;
  if (colors == nullptr || colors->ColorCount < 1 || colors->ColorCount > 256) return failed("no colour table");
  if (desc.Width < 1 || desc.Height < 1) return failed("an image without pixels");
  checkSize(static_cast<std::uint64_t>(desc.Width), static_cast<std::uint64_t>(desc.Height));

  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, desc.Width, desc.Height, 8, SDL_PIXELFORMAT_INDEX8));
  if (!surface) return nullptr;  // SDL says why
  std::vector<SDL_Color> palette;
  for (int i = 0; i < colors->ColorCount; ++i) {
    const GifColorType c = colors->Colors[i];
    palette.push_back(SDL_Color{c.Red, c.Green, c.Blue, 255});
  }
  // The palette has as many entries as the colour table, no more, so that
  // an image's own number of colours is seen.
  SDL_Palette* own = SDL_AllocPalette(colors->ColorCount);
  if (own == nullptr) return nullptr;
  SDL_SetPaletteColors(own, palette.data(), 0, colors->ColorCount);
  const int set = SDL_SetSurfacePalette(surface.get(), own);
  SDL_FreePalette(own);  // the surface holds its own reference
  if (set != 0) return nullptr;

  for (const int y : rowOrder(desc.Height, desc.Interlace)) {
    auto* row = static_cast<GifPixelType*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch;
    if (DGifGetLine(&gif, row, desc.Width) == GIF_ERROR) return failed(gif.Error);
  }
  if (transparentColor >= 0) SDL_SetColorKey(surface.get(), SDL_TRUE, static_cast<Uint32>(transparentColor));
  return surface;
}

}  // namespace

Surface decodeGif(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize) {
  MemoryReader reader{bytes};
  int error = 0;
  const GifFile gif(DGifOpen(&reader, readFromMemory, &error));
  if (!gif) return failed(error);
  int transparentColor = NO_TRANSPARENT_COLOR;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return failed(gif->Error);
    switch (record) {
      case IMAGE_DESC_RECORD_TYPE:
        return readFirstImage(*gif, transparentColor, checkSize);
      case EXTENSION_RECORD_TYPE: {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR) return failed(gif->Error);
        // A graphic control block ahead of the image names its transparent colour.
        GraphicsControlBlock control{};
        if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr &&
            DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) {
          transparentColor = control.TransparentColor;
        }
        while (block != nullptr) {
          if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR) return failed(gif->Error);
        }
        break;
      }
      case TERMINATE_RECORD_TYPE:
        return failed("the file holds no image");
      default:
        break;  // nothing else comes before an image's pixels
    }
  }
}

}  // namespace selfshow::veldran
