#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "veldran/core/rgba_image.h"

namespace selfshow::veldran {

// VGA art that the browser decodes: veldran's own decoders keep a 320×200
// PNG's or GIF's palette and indices, where the browser gives only colours.
// The page reads the palette from the file and takes the colours back to
// their indices.

// The palette a PNG or GIF stores, each entry with its alpha as veldran's
// decoders give it (PNG: its tRNS chunk; GIF: the transparent colour of the
// first image's control block); nothing for a file with none, or one cut
// short before it.
[[nodiscard]] std::optional<std::vector<Rgba8>> storedPalette(std::span<const std::uint8_t> file);

// Each pixel as the first palette entry of its colour (an invisible pixel
// the first invisible entry); nothing if a pixel has none.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> paletteIndices(std::span<const Rgba8> pixels,
                                                                      std::span<const Rgba8> palette);

}  // namespace selfshow::veldran
