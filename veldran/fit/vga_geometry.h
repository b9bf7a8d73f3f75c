#pragma once

#include "platform/far_pointer.h"

namespace selfshow::veldran {

// The show's screen: 320×200 pixels on a 4:3 display, so each pixel is
// 1.2 times as tall as it is wide. Square-pixel images are fitted into
// 320×240 and then squashed to 320×200.
inline constexpr int kVgaWidth = static_cast<int>(kScreenWidth);
inline constexpr int kVgaHeight = static_cast<int>(kScreenHeight);
inline constexpr int kSquarePixelHeight = kVgaWidth * 3 / 4;

enum class Fit {
  contain,  // the whole image, black borders where the shape differs
  cover,    // the screen filled, the image's centre kept
  stretch,  // the whole image over the whole screen, shape ignored
};

// Where an image goes on the screen: the part of the source taken (as
// fractions of its width and height) and the screen rectangle it fills.
struct Placement {
  double sourceLeft = 0, sourceTop = 0, sourceRight = 1, sourceBottom = 1;
  int x = 0, y = 0, width = kVgaWidth, height = kVgaHeight;
  friend bool operator==(const Placement&, const Placement&) = default;
};

[[nodiscard]] Placement placeOnScreen(int sourceWidth, int sourceHeight, Fit fit);

// Whether the whole image, fitted to the screen, is less than a pixel high
// or wide: it would show as nothing.
[[nodiscard]] bool vanishesOnScreen(int sourceWidth, int sourceHeight, Fit fit);

}  // namespace selfshow::veldran
