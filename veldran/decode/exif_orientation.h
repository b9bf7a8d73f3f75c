#pragma once

#include <cstdint>
#include <span>

namespace selfshow::veldran {

// How a JPEG's stored pixels are turned for display, as the EXIF Orientation
// tag in its APP1 segment says (1 to 8; 1: as stored). Cameras and phones
// store portraits sideways and leave the turn to the viewer. `app1` is the
// segment's data, from "Exif" on; metadata that is cut short or odd is no
// reason to refuse the picture, so it then counts as 1.
[[nodiscard]] int exifOrientation(std::span<const std::uint8_t> app1);

}  // namespace selfshow::veldran
