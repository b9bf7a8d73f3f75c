// The calls into the page's script (selfshowPage, in page_shell.html). The
// asynchronous ones unwind the show's stack to the browser and rewind it when
// the awaited promise settles (Asyncify), so the show's straight-line code
// runs unchanged.
#include "hosts/web/page.h"

#include <emscripten.h>

#include <array>
#include <cmath>
#include <cstring>

// clang-format off
EM_JS(double, jsNowUs, (), { return selfshowPage.nowUs(); });
EM_ASYNC_JS(void, jsWait, (double ms, int wakeOnInput), { await selfshowPage.wait(ms, wakeOnInput !== 0); });
EM_JS(void, jsNextKey, (std::int32_t* out), { selfshowPage.nextKey(HEAP32, out >> 2); });
EM_JS(void, jsScreenSize, (std::int32_t* out), {
  const [width, height] = selfshowPage.screenSize();
  HEAP32[out >> 2] = width;
  HEAP32[(out >> 2) + 1] = height;
});
EM_JS(void, jsSetVideoMode, (int mode), { selfshowPage.setVideoMode(mode); });
EM_JS(void, jsPresentPicture, (const std::uint32_t* rgba, int x, int y, int width, int height, int upscaleX,
                               int upscaleY), {
  selfshowPage.presentPicture(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4), x, y, width, height, upscaleX, upscaleY);
});
EM_JS(void, jsPresentText, (int x, int y, int width, int height), { selfshowPage.presentText(x, y, width, height); });
EM_JS(void, jsWriteConsole, (const char* utf8, int length), {
  selfshowPage.writeConsole(UTF8ToString(utf8, length));
});
EM_ASYNC_JS(int, jsStartShow, (int tones), { return await selfshowPage.startShow(tones !== 0); });
EM_JS(void, jsPlaySamples, (const float* samples, int count), {
  selfshowPage.playSamples(HEAPF32.slice(samples >> 2, (samples >> 2) + count));
});
EM_JS(int, jsOwnFileLength, (), { return selfshowPage.ownFile().length; });
EM_JS(void, jsCopyOwnFile, (std::uint8_t* out), { HEAPU8.set(selfshowPage.ownFile(), out); });
EM_ASYNC_JS(void, jsShowEnded, (int exitCode), { await selfshowPage.showEnded(exitCode); });
// clang-format on

namespace selfshow::page {

std::int64_t nowUs() { return static_cast<std::int64_t>(std::floor(jsNowUs())); }

void wait(double ms, bool wakeOnInput) { jsWait(ms, wakeOnInput ? 1 : 0); }

KeyEvent nextKey() {
  std::array<std::int32_t, 2> packed{};
  jsNextKey(packed.data());
  const auto bits = static_cast<std::uint32_t>(packed[0]);
  const auto bit = [bits](std::uint32_t mask) { return (bits & mask) != 0; };
  KeyEvent press{.key = PcKey{static_cast<std::uint8_t>(bits & 0xFF), bit(0x100)},
                 .state = ShiftState{bit(0x200), bit(0x400), bit(0x800), bit(0x2000), bit(0x4000)},
                 .altGr = bit(0x1000)};
  std::memcpy(press.utf8.data(), &packed[1], press.utf8.size());  // the first byte lowest: little-endian
  return press;
}

Size screenSize() {
  std::array<std::int32_t, 2> size{};
  jsScreenSize(size.data());
  return Size{size[0], size[1]};
}

void setVideoMode(std::uint8_t mode) { jsSetVideoMode(mode); }

void presentPicture(std::span<const std::uint32_t> rgba, int x, int y, int width, int height, int upscaleX,
                    int upscaleY) {
  jsPresentPicture(rgba.data(), x, y, width, height, upscaleX, upscaleY);
}

void presentText(int x, int y, int width, int height) { jsPresentText(x, y, width, height); }

void writeConsole(std::string_view utf8) { jsWriteConsole(utf8.data(), static_cast<int>(utf8.size())); }

int startShow(bool tones) { return jsStartShow(tones ? 1 : 0); }

void playSamples(std::span<const float> samples) { jsPlaySamples(samples.data(), static_cast<int>(samples.size())); }

std::vector<std::uint8_t> ownFile() {
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(jsOwnFileLength()));
  jsCopyOwnFile(bytes.data());
  return bytes;
}

void showEnded(int exitCode) { jsShowEnded(exitCode); }

}  // namespace selfshow::page
