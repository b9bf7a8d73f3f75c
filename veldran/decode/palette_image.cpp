/*
 * Expands palette indices into full-colour pixels, keeping the indexed form too for a screen-sized
 * image.
 */
#include "veldran/decode/palette_image.h"

#include <algorithm>
#include <utility>

#include "veldran/fit/vga_geometry.h"

namespace selfshow::veldran {

LoadedImage paletteImage(int width, int height, std::vector<Rgba8> palette, std::vector<std::uint8_t> indices) {
  const std::uint8_t highest = indices.empty() ? 0 : *std::max_element(indices.begin(), indices.end());
  // Makes every lookup below valid: 16 colours with a highest index of 200 grow to 201.
  if (highest >= palette.size()) palette.resize(highest + 1u, Rgba8{0, 0, 0, 255});
  LoadedImage loaded{RgbaImage{width, height, std::vector<Rgba8>(indices.size())}, std::nullopt};
  std::transform(indices.begin(), indices.end(), loaded.rgba.pixels.begin(),
                 [&](std::uint8_t index) { return palette[index]; });
  // Moves both vectors away, so it must follow the lookups.
  if (width == kVgaWidth && height == kVgaHeight) loaded.indexed = IndexedImage{std::move(palette), std::move(indices)};
  return loaded;
}

}  // namespace selfshow::veldran
