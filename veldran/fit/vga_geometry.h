#pragma once

#include <string_view>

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
  cover,    // the screen filled, the part the crop says kept
  stretch,  // the whole image over the whole screen, shape ignored
};

// Each fit by the name --fit takes, the default first.
struct FitName {
  std::string_view name;
  Fit fit;
};
inline constexpr FitName kFitNames[] = {{"contain", Fit::contain}, {"cover", Fit::cover}, {"stretch", Fit::stretch}};

// Which part of an image too wide or too tall for the screen `cover` keeps:
// where the kept part sits in the whole, across and down, from 0 (the left or
// top edge kept) to 1 (the right or bottom edge); a half keeps the centre.
struct Crop {
  double across = 0.5;
  // A tall image keeps its upper part: a portrait photograph frames the face
  // there, its eyes about a third of the way down. Kept a fifth of the way
  // down what is cut, a 3:4 portrait shows from 9% to 65% of its height.
  double down = 0.2;
  friend bool operator==(const Crop&, const Crop&) = default;
};

// Each crop by the name --crop takes.
struct CropName {
  std::string_view name;
  Crop crop;
};
inline constexpr CropName kCropNames[] = {
    {"top", {0.5, 0}}, {"centre", {0.5, 0.5}}, {"bottom", {0.5, 1}}, {"left", {0, 0.5}}, {"right", {1, 0.5}},
};

// Where an image goes on the screen: the part of the source taken (as
// fractions of its width and height) and the screen rectangle it fills.
struct Placement {
  double sourceLeft = 0, sourceTop = 0, sourceRight = 1, sourceBottom = 1;
  int x = 0, y = 0, width = kVgaWidth, height = kVgaHeight;
  friend bool operator==(const Placement&, const Placement&) = default;
};

[[nodiscard]] Placement placeOnScreen(int sourceWidth, int sourceHeight, Fit fit, Crop crop = {});

// Whether the whole image, fitted to the screen, is less than a pixel high
// or wide: it would show as nothing.
[[nodiscard]] bool vanishesOnScreen(int sourceWidth, int sourceHeight, Fit fit);

}  // namespace selfshow::veldran
