#include "veldran/colours/quantize.h"

#include <libimagequant.h>
#include <omp.h>

#include <algorithm>
#include <memory>

#include "picture/picture_block.h"
#include "veldran/colours/dac_level.h"
#include "veldran/fit/vga_geometry.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

struct LiqDeleter {
  void operator()(liq_attr* p) const { liq_attr_destroy(p); }
  void operator()(liq_image* p) const { liq_image_destroy(p); }
  void operator()(liq_result* p) const { liq_result_destroy(p); }
};
template <typename T>
using Liq = std::unique_ptr<T, LiqDeleter>;

// The DAC has 6 bits a component: quantizing with the 2 low bits ignored
// makes every palette colour one the display can show exactly.
constexpr int kDacPosterization = 2;
constexpr int kPictureColours = static_cast<int>(kUnshownEntry);  // entries 0 to 254: the show never uploads 255

void check(liq_error error) {
  if (error == LIQ_OUT_OF_MEMORY) failBadInput("out of memory while choosing the colours");
  if (error != LIQ_OK) failBadInput("cannot choose the colours (libimagequant error " + std::to_string(error) + ")");
}

}  // namespace

void quantizeInto(const std::vector<Rgba8>& screen, float dither, PictureBlock& block) {
  // libimagequant spreads its work over every core with OpenMP, whose idle
  // threads spin: on 64,000 pixels that costs several times the work and,
  // on a busy machine, more time than one thread takes alone.
  omp_set_num_threads(1);
  const Liq<liq_attr> attr(liq_attr_create());
  if (!attr) failBadInput("out of memory while choosing the colours");
  check(liq_set_max_colors(attr.get(), kPictureColours));
  check(liq_set_min_posterization(attr.get(), kDacPosterization));
  // Speed 4 of 1 (slowest) to 10: on 64,000 pixels the slower searches cost
  // more time than all the rest of make and gain under 0.05 dB, and this one
  // still beats pngquant's slowest at 6 bits a component (bench/run).
  check(liq_set_speed(attr.get(), 4));
  const Liq<liq_image> image(liq_image_create_rgba(attr.get(), screen.data(), kVgaWidth, kVgaHeight, 0));
  if (!image) failBadInput("cannot hand the picture to the quantizer");
  liq_result* raw = nullptr;
  check(liq_image_quantize(image.get(), attr.get(), &raw));
  const Liq<liq_result> result(raw);
  check(liq_set_dithering_level(result.get(), std::clamp(dither, 0.0f, 1.0f)));
  check(liq_write_remapped_image(result.get(), image.get(), block.blockPixels.data(), block.blockPixels.size()));

  const liq_palette* palette = liq_get_palette(result.get());
  std::ranges::fill(block.blockPalette, std::uint8_t{0});
  for (unsigned i = 0; i < palette->count && i < kPictureColours; ++i) {
    const liq_color c = palette->entries[i];
    setNearestColour(block.blockPalette, i, c.r, c.g, c.b);
  }
}

}  // namespace selfshow::veldran
