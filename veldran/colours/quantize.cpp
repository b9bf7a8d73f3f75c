#include "veldran/colours/quantize.h"

#include <libimagequant.h>
#ifndef __EMSCRIPTEN__
#include <omp.h>
#endif

#include <algorithm>
#include <memory>
#include <vector>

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
  void operator()(liq_histogram* p) const { liq_histogram_destroy(p); }
};
template <typename T>
using Liq = std::unique_ptr<T, LiqDeleter>;

constexpr int kPictureColours = static_cast<int>(kUnshownEntry);  // entries 0 to 254: the show never uploads 255
// Speed 2 of 1 (most thorough) to 10: on the screen's pixels it costs about 50 ms
// more than speed 4, and gains 0.03 to 0.05 dB, which takes the picture from
// just under pngquant's (at its most thorough) to just over (bench/run).
constexpr int kSpeed = 2;
// A draft's: no refinement of the colours once chosen.
constexpr int kDraftSpeed = 10;

void check(liq_error error) {
  if (error == LIQ_OUT_OF_MEMORY) failBadInput("out of memory while choosing the colours");
  if (error != LIQ_OK) failBadInput("cannot choose the colours (libimagequant error " + std::to_string(error) + ")");
}

}  // namespace

void quantizeInto(const std::vector<Rgba8>& screen, float dither, bool draft, PictureBlock& block) {
  // libimagequant spreads its work over every core with OpenMP, whose idle
  // threads spin: on the screen's pixels that costs several times the work and,
  // on a busy machine, more time than one thread takes alone. (In
  // WebAssembly it is built without threads.)
#ifndef __EMSCRIPTEN__
  omp_set_num_threads(1);
#endif
  const Liq<liq_attr> attr(liq_attr_create());
  if (!attr) failBadInput("out of memory while choosing the colours");
  check(liq_set_max_colors(attr.get(), kPictureColours));
  check(liq_set_speed(attr.get(), draft ? kDraftSpeed : kSpeed));
  const Liq<liq_image> image(liq_image_create_rgba(attr.get(), screen.data(), kVgaWidth, kVgaHeight, 0));
  if (!image) failBadInput("cannot hand the picture to the quantizer");
  liq_result* raw = nullptr;
  check(liq_image_quantize(image.get(), attr.get(), &raw));
  const Liq<liq_result> chosen(raw);

  // The colours are chosen at full precision, then moved to the DAC levels
  // the display shows (6 bits a component), and the pixels are mapped and
  // dithered to the palette as shown: the dithering then carries the error
  // the DAC makes too. (Choosing at 6 bits from the start loses about
  // 0.1 dB: the search is coarser, and the levels it would choose, multiples
  // of 4, are not the DAC's.)
  const Liq<liq_histogram> shown(liq_histogram_create(attr.get()));
  if (!shown) failBadInput("out of memory while choosing the colours");
  const liq_palette* chosenColours = liq_get_palette(chosen.get());
  std::vector<liq_color> shownColours;
  for (unsigned i = 0; i < chosenColours->count; ++i) {
    const liq_color c = chosenColours->entries[i];
    shownColours.push_back(liq_color{shownLevel(c.r), shownLevel(c.g), shownLevel(c.b), 255});
    check(liq_histogram_add_fixed_color(shown.get(), shownColours.back(), 0));
  }
  // The histogram needs a colour of its own to be quantized; one of the fixed
  // ones adds nothing.
  const liq_histogram_entry one{shownColours.front(), 1};
  check(liq_histogram_add_colors(shown.get(), attr.get(), &one, 1, 0));
  check(liq_histogram_quantize(shown.get(), attr.get(), &raw));
  const Liq<liq_result> mapped(raw);
  check(liq_set_dithering_level(mapped.get(), std::clamp(dither, 0.0f, 1.0f)));
  check(liq_write_remapped_image(mapped.get(), image.get(), block.blockPixels.data(), block.blockPixels.size()));

  const liq_palette* palette = liq_get_palette(mapped.get());
  block.blockPalette.fill(0);
  for (unsigned i = 0; i < palette->count && i < kPictureColours; ++i) {
    const liq_color c = palette->entries[i];
    setNearestColour(block.blockPalette, i, c.r, c.g, c.b);
  }
}

}  // namespace selfshow::veldran
