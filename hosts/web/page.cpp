// The calls into the page's script (selfshowPage, hosts/web/page/). The
// asynchronous ones unwind the show's stack to the browser and rewind it when
// the awaited promise settles (Asyncify), so the show's straight-line code
// runs unchanged.
#include "hosts/web/page.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <string_view>

// A call of the page that returns at once. While Asyncify unwinds the show's
// stack to the browser, or rewinds it, no code of the show runs but the
// functions the build rewrites for it (the await paths, in
// hosts/web/CMakeLists.txt); a function on the way to an await that is not
// among them runs on as the stack unwinds, or runs again as it is rewound,
// and soon calls the page: the page stops there, saying so, rather than show
// the show out of order.
#define PAGE_CALL(type, name, params, ...)                                    \
  EM_JS(type, name, params, {                                                 \
    if (Asyncify.state) abort("a call of the page while the show awaits it"); \
    __VA_ARGS__                                                               \
  })

// clang-format off
PAGE_CALL(double, jsNowUs, (), { return selfshowPage.nowUs(); });
EM_ASYNC_JS(void, jsWait, (double ms, int wakeOnInput), { await selfshowPage.wait(ms, wakeOnInput !== 0); });
PAGE_CALL(int, jsNextKey, (char* code, char* key, int textSize, const char* modifierNames, bool* held), {
  const press = selfshowPage.nextKey(UTF8ToString(modifierNames).split(" "));
  if (!press) return 0;
  stringToUTF8(press.code, code, textSize);
  stringToUTF8(press.key, key, textSize);
  press.held.forEach((down, i) => { HEAPU8[held + i] = down ? 1 : 0; });
  return 1;
});
PAGE_CALL(int, jsHasScreen, (), { return selfshowPage.hasScreen() ? 1 : 0; });
PAGE_CALL(void, jsScreenSize, (std::int32_t* out), {
  const [width, height] = selfshowPage.screenSize();
  HEAP32[out >> 2] = width;
  HEAP32[(out >> 2) + 1] = height;
});
PAGE_CALL(void, jsSetVideoMode, (int mode), { selfshowPage.setVideoMode(mode); });
PAGE_CALL(void, jsSetText, (const std::uint32_t* characters, const std::uint8_t* attributes, int columns, int rows,
                            const std::uint32_t* palette, int colors), {
  selfshowPage.setText(HEAPU32.subarray(characters >> 2, (characters >> 2) + columns * rows),
                       HEAPU8.subarray(attributes, attributes + columns * rows), columns, rows,
                       HEAPU32.subarray(palette >> 2, (palette >> 2) + colors));
});
PAGE_CALL(void, jsPresentPicture, (const std::uint32_t* rgba, int pictureWidth, int pictureHeight, int x, int y,
                                   int width, int height), {
  selfshowPage.presentPicture(HEAPU8.subarray(rgba, rgba + pictureWidth * pictureHeight * 4), pictureWidth,
                              pictureHeight, x, y, width, height);
});
PAGE_CALL(void, jsPresentText, (int x, int y, int width, int height), {
  selfshowPage.presentText(x, y, width, height);
});
PAGE_CALL(void, jsKeepShowKey, (const char* code), { selfshowPage.keepShowKey(UTF8ToString(code)); });
EM_ASYNC_JS(int, jsStartShow, (int tones), { return await selfshowPage.startShow(tones !== 0); });
PAGE_CALL(void, jsPlaySamples, (const float* samples, int count), {
  selfshowPage.playSamples(HEAPF32.slice(samples >> 2, (samples >> 2) + count));
});
EM_ASYNC_JS(int, jsOwnFileTextLength, (), { return (await selfshowPage.ownFileText()).length; });
PAGE_CALL(void, jsCopyOwnFileText, (int offset, char* out, int count), {
  selfshowPage.copyOwnFileText(offset, HEAPU8.subarray(out, out + count));
});
PAGE_CALL(void, jsRunEnded, (int exitCode), { selfshowPage.runEnded(exitCode); });
EM_ASYNC_JS(void, jsAwaitShowAgain, (), { await selfshowPage.awaitShowAgain(); });
// clang-format on

namespace selfshow::page {

// Rounds down on both sides of zero, where the bare cast would round towards it: -0.5 becomes -1,
// not 0.
std::int64_t nowUs() { return static_cast<std::int64_t>(std::floor(jsNowUs())); }

void wait(double ms, bool wakeOnInput) { jsWait(ms, wakeOnInput ? 1 : 0); }

std::optional<BrowserKeyPress> nextKey(KeyPressText& text) {
  std::array<bool, BrowserModifiers::kCount> held{};
  const bool pressed = jsNextKey(text.code.data(), text.key.data(), static_cast<int>(text.code.size()),
                                 BrowserModifiers::kNames.data(), held.data()) != 0;
  if (!pressed) return std::nullopt;
  // The views end at the NUL the script wrote and point into `text`, with nothing copied. A code
  // of four letters fills five bytes and gives a view of four; a name over 31 bytes arrives cut.
  return BrowserKeyPress{
      .code = text.code.data(), .key = text.key.data(), .modifiers = BrowserModifiers::fromHeld(held)};
}

bool hasScreen() { return jsHasScreen() != 0; }

Size screenSize() {
  std::array<std::int32_t, 2> size{};
  jsScreenSize(size.data());
  return Size{size[0], size[1]};
}

void setVideoMode(std::uint8_t mode) { jsSetVideoMode(mode); }

void setText(const TextScreen& screen) {
  // Room for the largest screen; a narrower one fills only the front.
  constexpr std::size_t kCells = static_cast<std::size_t>(TextScreen::kRows * TextScreen::kMaxColumns);
  std::array<std::uint32_t, kCells> characters{};
  std::array<std::uint8_t, kCells> attributes{};
  std::size_t i = 0;
  for (int row = 0; row < screen.rows(); ++row) {
    // The index runs on across rows without gaps, because the script takes columns × rows cells in
    // one piece. With 40 columns, row 1 starts at index 40, not at kMaxColumns.
    for (int column = 0; column < screen.columns(); ++column, ++i) {
      characters[i] = screen.at(row, column).character;
      attributes[i] = screen.at(row, column).attribute;
    }
  }
  std::array<std::uint32_t, 16> palette{};
  for (int n = 0; n < 16; ++n) palette[static_cast<std::size_t>(n)] = textColor(n);
  jsSetText(characters.data(), attributes.data(), screen.columns(), screen.rows(), palette.data(),
            static_cast<int>(palette.size()));
}

void presentPicture(std::span<const std::uint32_t> rgba, int pictureWidth, int x, int y, int width, int height) {
  // The height follows from the pixel count: 64,000 pixels at a width of 320 make 200 rows. The
  // width must not be zero, and the span should hold whole rows.
  jsPresentPicture(rgba.data(), pictureWidth, static_cast<int>(rgba.size()) / pictureWidth, x, y, width, height);
}

void presentText(int x, int y, int width, int height) { jsPresentText(x, y, width, height); }

int startShow(bool tones) {
  forEachShowKeyCode([](std::string_view code) { jsKeepShowKey(code.data()); });
  return jsStartShow(tones ? 1 : 0);
}

void playSamples(std::span<const float> samples) { jsPlaySamples(samples.data(), static_cast<int>(samples.size())); }

// A piece at a time, so that a file of any length passes through the same
// small buffer.
void readOwnFile(OwnFileDecoding& decoding) {
  const int length = jsOwnFileTextLength();
  std::array<char, 16384> piece{};
  // A text of 86,000 characters goes through as five full pieces and one of 4,080. Pieces may
  // split a group of four characters, since the decoding carries the unfinished group over to the
  // next take.
  for (int offset = 0; offset < length; offset += static_cast<int>(piece.size())) {
    const int count = std::min(length - offset, static_cast<int>(piece.size()));
    jsCopyOwnFileText(offset, piece.data(), count);
    decoding.take(std::string_view(piece.data(), static_cast<std::size_t>(count)));
  }
  // Needed even after the last piece: without padding, a final group of two or three characters
  // gives up its bytes only here. With an empty text the loop is skipped and the file has length
  // 0.
  decoding.finish();
}

void runEnded(int exitCode) { jsRunEnded(exitCode); }

void awaitShowAgain() { jsAwaitShowAgain(); }

}  // namespace selfshow::page
