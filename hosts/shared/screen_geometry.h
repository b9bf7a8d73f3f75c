#pragma once

#include "platform/far_pointer.h"

namespace selfshow {

// The picture's size, in the signed numbers that screen coordinates are
// counted in.
inline constexpr int kPictureWidth = static_cast<int>(kScreenWidth);
inline constexpr int kPictureHeight = static_cast<int>(kScreenHeight);

struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Where the 320×200 picture goes on an output of `outputWidth` × `outputHeight`
// real pixels, and the whole-number enlargement it takes first.
//
// A VGA monitor showed 320×200 at 4:3, each pixel 1.2 times as tall as wide.
// The picture gets the largest 4:3 rectangle that fits, centred, the rest is
// border. Scaling straight to that size with nearest-neighbour would make some
// pixel columns a screen pixel wider than others, and linear filtering alone
// blurs; so the picture is first enlarged by whole numbers to at least the
// rectangle's size (each pixel the same size, crisp), then filtered down to
// it, which softens no more than one screen pixel at each pixel's edge.
struct ScreenGeometry {
  PixelRect picture;  // the 4:3 rectangle, in output pixels
  int upscaleX = 1;   // the enlargement before the filtering
  int upscaleY = 1;
  friend constexpr bool operator==(const ScreenGeometry&, const ScreenGeometry&) = default;
};

// `maxTextureSide` (0: no limit) caps the enlarged picture's sides.
[[nodiscard]] ScreenGeometry fitPicture(int outputWidth, int outputHeight, int maxTextureSide);

// The window's size when it is not full screen: the largest whole multiple of
// 320×240 that leaves room on a desktop of the given size, 320×240 at least.
struct WindowSize {
  int width = 0;
  int height = 0;
  friend constexpr bool operator==(const WindowSize&, const WindowSize&) = default;
};
[[nodiscard]] WindowSize windowedSize(int desktopWidth, int desktopHeight);

}  // namespace selfshow
