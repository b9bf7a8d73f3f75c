#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "hosts/shared/text_screen.h"
#include "hosts/web/browser_keys.h"
#include "hosts/web/own_file_decoding.h"

// The web page around the show: its screen, its speaker, its keys and its
// clock. The page's script (hosts/web/page/) does the browser's part; these
// calls are the only way the show's side reaches it.
namespace selfshow::page {

// The show's clock: the page's, held still while the tab is hidden.
[[nodiscard]] std::int64_t nowUs();
// Awaits the browser for `ms` milliseconds (a negative `ms`: until input),
// and then for as long as the tab stays hidden; with `wakeOnInput`, a key or a
// change of the page's size ends the wait early.
void wait(double ms, bool wakeOnInput);

// The texts of one key press, which its BrowserKeyPress views.
struct KeyPressText {
  std::array<char, 32> code{};
  std::array<char, 32> key{};
};
// The oldest key press in the page's queue (a tap or a click is one, Enter),
// if any; it stays valid until the next call with the same `text`.
[[nodiscard]] std::optional<BrowserKeyPress> nextKey(KeyPressText& text);

// Whether the browser gave the page a canvas to draw on. Without one the page
// shows the text screen alone, as text.
[[nodiscard]] bool hasScreen();
// The canvas's size in real pixels, its drawing buffer first matched to the
// size it takes on the page.
struct Size {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const Size&, const Size&) = default;
};
[[nodiscard]] Size screenSize();
void setVideoMode(std::uint8_t mode);
// The text screen to draw from now on (over the picture in mode 13h).
void setText(const TextScreen& screen);
// The picture as RGBA bytes, put at its own size and enlarged by the browser
// to the rectangle (nearest-neighbour, which costs the page no pass of its
// own); the text screen is drawn over it.
void presentPicture(std::span<const std::uint32_t> rgba, int pictureWidth, int x, int y, int width, int height);
// The text screen alone (text mode), on black.
void presentText(int x, int y, int width, int height);

// Readies the page for the show, and its audio if the picture sounds at all:
// awaits the visitor's first click, tap or key where the browser allows sound only
// after one. Gives the sample rate, 0 without sound.
[[nodiscard]] int startShow(bool tones);
// Queues rendered samples for the speaker.
void playSamples(std::span<const float> samples);

// The picture's own file, from the text the page carries, once the page has
// been read to its end.
void readOwnFile(OwnFileDecoding& decoding);

// The run has ended with `exitCode`.
void runEnded(int exitCode);
// Awaits the visitor's wish to see the show again.
void awaitShowAgain();

}  // namespace selfshow::page
