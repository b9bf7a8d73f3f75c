#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/emulated/bios_keys.h"

// The web page around the show: its screen, its speaker, its keys and its
// clock. The page's script does the browser's part; these calls are the only
// way the show's side reaches it.
namespace selfshow::page {

// The show's clock: the page's, held still while the tab is hidden.
[[nodiscard]] std::int64_t nowUs();
// Awaits the browser for `ms` milliseconds (a negative `ms`: until input),
// and then for as long as the tab stays hidden; with `wakeOnInput`, a key or a
// change of the page's size ends the wait early.
void wait(double ms, bool wakeOnInput);

// One key press from the page's queue: the PC key at the pressed key's
// position (scan code 0: no press), the BIOS's view of the shift keys (AltGr
// is the right Alt), whether Alt is AltGr, and the character the visitor's
// layout typed with it, in UTF-8 (none with Ctrl or Alt, AltGr aside).
// Ctrl+Pause is what the keyboard sends for it: Ctrl and the E0h-marked code
// of Scroll Lock.
struct KeyEvent {
  PcKey key;
  ShiftState state;
  bool altGr = false;
  std::array<char, 4> utf8{};  // NUL-padded

  [[nodiscard]] std::string_view text() const { return {utf8.data(), std::char_traits<char>::length(utf8.data())}; }
};
[[nodiscard]] KeyEvent nextKey();

// The canvas's size in real pixels, its drawing buffer first matched to the
// size it takes on the page.
struct Size {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};
[[nodiscard]] Size screenSize();
void setVideoMode(std::uint8_t mode);
// The 320×200 picture as RGBA bytes, put into the rectangle after a
// whole-number enlargement; the console text is drawn over it.
void presentPicture(std::span<const std::uint32_t> rgba, int x, int y, int width, int height, int upscaleX,
                    int upscaleY);
// The text screen alone (text mode): the console text on black.
void presentText(int x, int y, int width, int height);
void writeConsole(std::string_view utf8);

// Readies the page for the show, and its audio if the picture sounds at all:
// awaits the visitor's first click or key where the browser allows sound only
// after one. Gives the sample rate, 0 without sound.
[[nodiscard]] int startShow(bool tones);
// Queues rendered samples for the speaker.
void playSamples(std::span<const float> samples);

// The picture's own file, as the page carries it.
[[nodiscard]] std::vector<std::uint8_t> ownFile();

// The run has ended with `exitCode`; awaits the visitor's wish to see it again.
void showEnded(int exitCode);

}  // namespace selfshow::page
