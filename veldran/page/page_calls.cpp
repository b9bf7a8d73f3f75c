#include "veldran/page/page_calls.h"

#include <emscripten/emscripten.h>

#include <array>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/emulated/dac.h"
#include "veldran/decode/image_formats.h"
#include "veldran/decode/image_loading.h"
#include "veldran/decode/image_rows.h"
#include "veldran/decode/palette_image.h"
#include "veldran/kinds/picture_kind.h"
#include "veldran/page/stored_palette.h"
#include "veldran/picture_making.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

// Everything the page holds between its calls. The page is one image and
// one picture at a time, as veldran make is one image at a time.
struct PageState {
  std::optional<ImageRows> arriving;  // the browser's pixels, while they come
  std::optional<LoadedImage> image;
  PictureBlock block;
  BlockTrailer settings = kDefaultShowSettings;
  std::array<Rgba8, kPixelBytes> shown{};
  std::vector<std::uint8_t> picture;
  std::string answer;
};

PageState& page() {
  static PageState state;
  return state;
}

// Runs `step`; its failure becomes the answer the page shows.
template <typename Step>
const char* answer(Step step) {
  PageState& state = page();
  state.answer.clear();
  try {
    step(state);
  } catch (const VeldranError& error) {
    state.answer = error.what();
  } catch (const std::bad_alloc&) {
    state.answer = "the image does not fit in the page's memory; scale it down first";
  }
  if (!state.answer.empty()) state.answer[0] = static_cast<char>(std::toupper(state.answer[0]));
  return state.answer.c_str();
}

std::string jsonText(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

}  // namespace selfshow::veldran

using namespace selfshow;
using namespace selfshow::veldran;

extern "C" {

// What the page lays out its choices from, as JSON: the kinds (their
// names, where they run and how they are shown, their show program's file
// and extension, whether their names are DOS's), the
// defaults of veldran make and its limits.
EMSCRIPTEN_KEEPALIVE const char* veldran_page_facts() {
  std::string kinds, fits, crops;
  const auto comma = [](const std::string& list) { return std::string(list.empty() ? "" : ","); };
  for (const PictureKind& kind : pictureKinds()) {
    kinds += comma(kinds) + "{\"name\":" + jsonText(kind.name) + ",\"runsOn\":" + jsonText(kind.runsOn) +
             ",\"showHow\":" + jsonText(kind.showHow) + ",\"programFile\":" + jsonText(kind.programFile) +
             ",\"extension\":" + jsonText(kind.extensions.empty() ? "" : kind.extensions.front()) +
             ",\"shortNames\":" + (kind.shortNames ? "true" : "false") + "}";
  }
  for (const FitName& fit : kFitNames) {
    fits += comma(fits) + "[" + jsonText(fit.name) + "," + std::to_string(static_cast<int>(fit.fit)) + "]";
  }
  for (const CropName& crop : kCropNames) {
    crops += comma(crops) + "[" + jsonText(crop.name) + "," + std::to_string(crop.crop.across) + "," +
             std::to_string(crop.crop.down) + "]";
  }
  const DrawingOptions drawing;
  const BlockTrailer& show = kDefaultShowSettings;
  page().answer =
      "{\"kinds\":[" + kinds + "],\"fits\":[" + fits + "],\"crops\":[" + crops + "]" +
      ",\"fit\":" + std::to_string(static_cast<int>(drawing.fit)) + ",\"crop\":[" +
      std::to_string(drawing.crop.across) + "," + std::to_string(drawing.crop.down) + "]" +
      ",\"dither\":" + std::to_string(drawing.dither) + ",\"fadeIn\":" + std::to_string(show.fadeInFlag) +
      ",\"fadeOut\":" + std::to_string(show.fadeOutFlag) + ",\"toneIn\":" + std::to_string(show.toneInFlag) +
      ",\"toneOut\":" + std::to_string(show.toneOutFlag) + ",\"stepDelay\":" + std::to_string(show.stepDelay) +
      ",\"fadeSteps\":" + std::to_string(kMaxIntensity + 1) +
      ",\"maxImageFileBytes\":" + std::to_string(kMaxImageFileBytes) +
      ",\"signatureBytes\":" + std::to_string(kSignatureBytes) + ",\"screen\":[" + std::to_string(kVgaWidth) + "," +
      std::to_string(kVgaHeight) + "]}";
  return page().answer.c_str();
}

// The format of veldran's table that a file starting with `start` is in
// ("" for none), and whether the page has the browser decode it.
EMSCRIPTEN_KEEPALIVE const char* veldran_image_format(const std::uint8_t* start, std::size_t size,
                                                      const char* extension) {
  const ImageFormat* format = findImageFormat({start, size}, extension);
  page().answer = format == nullptr ? "" : std::string(format->name);
  return page().answer.c_str();
}
EMSCRIPTEN_KEEPALIVE int veldran_decoded_by_browser(const char* format) { return decodedByBrowser(format) ? 1 : 0; }

// An image file in one of veldran's own formats, decoded by veldran.
EMSCRIPTEN_KEEPALIVE const char* veldran_read_image(const std::uint8_t* bytes, std::size_t size, const char* name,
                                                    const char* extension) {
  return answer([&](PageState& state) {
    state.image.reset();
    state.image = loadImage(std::span(bytes, size), name, extension);
  });
}

// The browser's pixels of an image of `width` × `height`, as veldran takes
// an image of that size: refused past its limits, and shrunk by the factor
// its decoders shrink by. The browser may have shrunk a large one as it
// decoded it: it gives `givenWidth` × `givenHeight`.
EMSCRIPTEN_KEEPALIVE const char* veldran_begin_pixels(const char* format, int width, int height, int givenWidth,
                                                      int givenHeight) {
  return answer([&](PageState& state) {
    state.image.reset();
    state.arriving.reset();
    refuseAbsurdSize(format, static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
    state.arriving.emplace(givenWidth, givenHeight);
  });
}
// `count` rows from row `y`, RGBA with straight alpha.
EMSCRIPTEN_KEEPALIVE void veldran_put_rows(const Rgba8* pixels, int y, int count) {
  ImageRows& rows = *page().arriving;
  const auto width = static_cast<std::size_t>(rows.width());
  for (int row = 0; row < count; ++row) {
    rows.put(y + row, std::span(pixels + static_cast<std::size_t>(row) * width, width));
  }
}
EMSCRIPTEN_KEEPALIVE void veldran_end_pixels() {
  PageState& state = page();
  state.image = LoadedImage{std::move(*state.arriving).take(), std::nullopt};
  state.arriving.reset();
}

// VGA art the browser decoded: a 320×200 PNG or GIF `file` whose every
// pixel is a colour of the palette it stores is taken as its indices, as
// veldran's own decoders take it; any other image is left as it is.
EMSCRIPTEN_KEEPALIVE void veldran_keep_stored_palette(const std::uint8_t* file, std::size_t size) {
  PageState& state = page();
  if (!state.image || state.image->rgba.width != kVgaWidth || state.image->rgba.height != kVgaHeight) return;
  const auto palette = storedPalette(std::span(file, size));
  if (!palette) return;
  auto indices = paletteIndices(state.image->rgba.pixels, *palette);
  if (indices) state.image = paletteImage(kVgaWidth, kVgaHeight, *palette, std::move(*indices));
}

// The factor veldran's decoders shrink an image of this size by: where the
// browser shrinks a very large image as it decodes it, it shrinks to this.
EMSCRIPTEN_KEEPALIVE int veldran_shrink_factor(int width, int height) {
  return shrinkFactor(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height));
}

// The picture of the image held, drawn as veldran make draws it with
// --fit (a Fit's value), --crop (where the part cover keeps sits, across and
// down) and --dither; or, as a `draft`, in a fraction of the time, to be
// drawn again in full before it is written.
EMSCRIPTEN_KEEPALIVE const char* veldran_draw(int fit, double across, double down, float dither, int draft) {
  return answer([&](PageState& state) {
    if (!state.image) failBadInput("there is no image to draw");
    const DrawingOptions drawing{static_cast<Fit>(fit), Crop{across, down}, dither, draft != 0};
    state.block = drawPicture(*state.image, drawing, state.settings, true);
  });
}

// The show settings, as veldran make's options set them and a picture
// stores them.
EMSCRIPTEN_KEEPALIVE void veldran_set_settings(int fadeIn, int fadeOut, int toneIn, int toneOut, int stepDelay) {
  page().settings = storedSettings(BlockTrailer{static_cast<std::uint8_t>(fadeIn), static_cast<std::uint8_t>(fadeOut),
                                                static_cast<std::uint8_t>(toneIn), static_cast<std::uint8_t>(toneOut),
                                                static_cast<std::uint8_t>(stepDelay)});
}

// The picture as the display shows it: 320×200 RGBA, each colour through
// the DAC.
EMSCRIPTEN_KEEPALIVE const Rgba8* veldran_shown_pixels() {
  PageState& state = page();
  for (std::size_t i = 0; i < state.shown.size(); ++i) {
    const std::uint8_t* colour = state.block.blockPalette.data() + 3 * state.block.blockPixels[i];
    state.shown[i] = Rgba8{dacToRgb8(colour[0]), dacToRgb8(colour[1]), dacToRgb8(colour[2]), 255};
  }
  return state.shown.data();
}

// The picture of kind `kind` (its place in veldran_page_facts' list) from
// its bare show program, as veldran make writes it to a file named `name`.
EMSCRIPTEN_KEEPALIVE const char* veldran_wrap(int kind, const std::uint8_t* program, std::size_t size,
                                              const char* name) {
  return answer([&](PageState& state) {
    const PictureKind& chosen = pictureKinds()[static_cast<std::size_t>(kind)];
    PictureBlock block = state.block;
    block.trailer = state.settings;  // the settings may have changed since the drawing
    state.picture = chosen.wrapping->wrap(chosen, std::span(program, size), block, name);
  });
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* veldran_picture_data() { return page().picture.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t veldran_picture_size() { return page().picture.size(); }

}  // extern "C"
