#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "veldran/core/rgba_image.h"
#include "veldran/core/size_check.h"
#include "veldran/decode/byte_release.h"

namespace selfshow::veldran {

// Enough of a file's start to tell every format by its signature.
inline constexpr std::size_t kSignatureBytes = 64;

// One image format veldran reads. Its decoder reads its own header and hands
// the size it finds there to `checkSize` before it allocates for any pixel;
// it refuses what it cannot read with an error (bad input) that says what is
// wrong, "cut short" for data that ends early. It puts its pixels into
// ImageRows, shrunk as they come, where its format lets it go row by row,
// and may let go of the bytes it is done with.
struct ImageFormat {
  std::string_view name;  // as messages name it
  // Whether a file that starts with these bytes (up to kSignatureBytes of
  // them) is in this format.
  bool (*hasSignature)(std::span<const std::uint8_t> start);
  // The name endings its files take, lower case, the usual one first.
  std::span<const std::string_view> extensions;
  // Whether a file named with one of them is taken for the format where no
  // signature matches: TGA carries no signature to speak of.
  bool knownByExtension;
  LoadedImage (*decode)(std::span<const std::uint8_t> bytes, const SizeCheck& checkSize, const ByteRelease& release);
};

// Every format veldran reads, the ones with the surest signatures first.
[[nodiscard]] std::span<const ImageFormat> imageFormats();

// The format of the file that starts with `start`, named with `extension`
// (".png", in any case), or null if it is in none of them: the first
// format whose signature matches, else the one the extension names.
[[nodiscard]] const ImageFormat* findImageFormat(std::span<const std::uint8_t> start, std::string_view extension);

// The format whose files take the name ending `extension` (".JPG", in any
// case), or null.
[[nodiscard]] const ImageFormat* formatNamedBy(std::string_view extension);

// "PNG, JPEG, ... or PNM", for messages and the help.
[[nodiscard]] std::string readableFormats();

}  // namespace selfshow::veldran
