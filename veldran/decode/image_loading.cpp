#include "veldran/decode/image_loading.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "picture/picture_block.h"
#include "veldran/decode/bmp_decoding.h"
#include "veldran/decode/gif_decoding.h"
#include "veldran/decode/image_header.h"
#include "veldran/decode/jpeg_decoding.h"
#include "veldran/decode/orientation.h"
#include "veldran/decode/pcx_decoding.h"
#include "veldran/decode/png_decoding.h"
#include "veldran/decode/pnm_decoding.h"
#include "veldran/decode/qoi_decoding.h"
#include "veldran/decode/sdl_surface.h"
#include "veldran/decode/tga_decoding.h"
#include "veldran/decode/tiff_decoding.h"
#include "veldran/decode/webp_decoding.h"
#include "veldran/files/input_file.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// Far above any sensible photograph.
constexpr std::streamoff kMaxFileBytes = std::streamoff{1} << 30;
// Enough to tell every format veldran reads by its signature.
constexpr std::streamoff kSignatureBytes = 64;

// The file's bytes, once its first ones show it is an image: a large file
// that is not one costs a short read, not the whole.
std::vector<std::uint8_t> readImageFile(const std::filesystem::path& path) {
  std::ifstream in = openInputFile(path, "");
  const auto size = static_cast<std::streamoff>(in.tellg());
  if (size < 0) failBadInput("cannot read " + path.string());
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::min(size, kSignatureBytes)));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!in) failBadInput("cannot read " + path.string());
  if (!imageFormat(bytes, path.extension().string())) {
    failBadInput(path.string() + " is not an image veldran can read (it reads " + std::string(kReadableFormats) + ")");
  }
  if (size > kMaxFileBytes) {
    failBadInput(path.string() + " is over " + std::to_string(kMaxFileBytes >> 20) + " MiB, more than veldran takes");
  }
  if (size > kSignatureBytes) {
    bytes.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(bytes.data()) + kSignatureBytes, size - kSignatureBytes);
    if (!in) failBadInput("cannot read " + path.string());
  }
  return bytes;
}

void refuseAbsurdSize(std::string_view format, std::uint64_t width, std::uint64_t height) {
  const std::string size = std::to_string(width) + "×" + std::to_string(height);
  if (width == 0 || height == 0) {
    failBadInput("the " + std::string(format) + " header gives a size of " + size + " pixels; the file is corrupt");
  }
  if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
    failBadInput("the image is " + size + " pixels, more than veldran takes (" +
                 std::to_string(kMaxImagePixels / 1'000'000) + " megapixels, " + std::to_string(kMaxImageSide) +
                 " on a side); scale it down first");
  }
}

// Blitted straight into the image's own pixels, which start transparent: a
// colour-keyed pixel is skipped and so stays transparent, and with blending
// off every other pixel's alpha is copied as it is.
RgbaImage toRgba(SDL_Surface* surface) {
  RgbaImage image{surface->w, surface->h, {}};
  image.pixels.assign(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height),
                      Rgba8{0, 0, 0, 0});
  const Surface target(SDL_CreateRGBSurfaceWithFormatFrom(image.pixels.data(), image.width, image.height, 32,
                                                          image.width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!target || SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE) != 0 ||
      SDL_BlitSurface(surface, nullptr, target.get(), nullptr) != 0) {
    failBadInput(std::string("cannot convert the image: ") + SDL_GetError());
  }
  return image;
}

// A colour key makes its entry transparent; otherwise an entry is as opaque
// as its own alpha says.
IndexedImage toIndexed(SDL_Surface* surface) {
  const SDL_Palette* palette = surface->format->palette;
  IndexedImage image;
  Uint32 key = 0;
  const bool keyed = SDL_GetColorKey(surface, &key) == 0;
  for (int i = 0; i < palette->ncolors; ++i) {
    const SDL_Color c = palette->colors[i];
    const bool transparent = keyed && key == static_cast<Uint32>(i);
    image.palette.push_back(Rgba8{c.r, c.g, c.b, transparent ? std::uint8_t{0} : c.a});
  }
  image.indices.resize(kPixelBytes);
  for (int y = 0; y < kVgaHeight; ++y) {
    std::memcpy(image.indices.data() + static_cast<std::size_t>(y) * kVgaWidth,
                static_cast<const std::uint8_t*>(surface->pixels) + static_cast<std::ptrdiff_t>(y) * surface->pitch,
                kVgaWidth);
  }
  // An index past the palette's end shows as black, as a decoder would show it.
  for (const std::uint8_t index : image.indices) {
    if (index >= image.palette.size()) image.palette.resize(index + 1u, Rgba8{0, 0, 0, 255});
  }
  return image;
}

// The image in `bytes`, the file's name left to the caller to add.
LoadedImage decodeImage(std::vector<std::uint8_t>& bytes, std::string_view extension) {
  const std::optional<ImageHeader> header = readImageHeader(bytes, extension);
  if (!header) failBadInput("not an image veldran can read");  // its first bytes said otherwise
  refuseAbsurdSize(header->format, header->width, header->height);
  const auto checkSize = [&](std::uint64_t width, std::uint64_t height) {
    refuseAbsurdSize(header->format, width, height);
  };
  if (header->format == "JPEG") return {orient(decodeJpeg(bytes, checkSize), header->orientation), std::nullopt};
  if (header->format == "TGA") return decodeTga(bytes, checkSize);
  if (header->format == "PNM") return {decodePnm(bytes, checkSize), std::nullopt};
  if (header->format == "PCX") return decodePcx(bytes, checkSize);
  if (header->format == "TIFF") return {decodeTiff(bytes, checkSize), std::nullopt};
  if (header->format == "PNG") return decodePng(bytes, checkSize);
  if (header->format == "QOI") return {decodeQoi(bytes, checkSize), std::nullopt};
  if (header->format == "WebP") return {decodeWebp(bytes, checkSize), std::nullopt};
  if (header->format == "BMP") return decodeBmp(bytes, checkSize);

  // What is left is a GIF, which giflib decodes into an SDL surface.
  const auto cannotDecode = [&](const std::string& why) {
    failBadInput("cannot decode the " + std::string(header->format) + " image (" + why +
                 "); the file is corrupt or cut short");
  };
  const Surface surface = decodeGif(bytes, checkSize);
  if (!surface) cannotDecode(SDL_GetError());
  bytes = {};  // the decoded pixels are all that is needed from here on
  checkSize(static_cast<std::uint64_t>(surface->w), static_cast<std::uint64_t>(surface->h));
  LoadedImage loaded{orient(toRgba(surface.get()), header->orientation), std::nullopt};
  if (surface->w == kVgaWidth && surface->h == kVgaHeight && surface->format->BitsPerPixel == 8 &&
      surface->format->palette != nullptr) {
    loaded.indexed = toIndexed(surface.get());
  }
  return loaded;
}

}  // namespace

LoadedImage loadImage(const std::filesystem::path& path) {
  std::vector<std::uint8_t> bytes = readImageFile(path);
  try {
    return decodeImage(bytes, path.extension().string());
  } catch (const VeldranError& error) {
    failBadInput(path.string() + ": " + error.what());
  }
}

}  // namespace selfshow::veldran
