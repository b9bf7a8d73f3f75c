#include "veldran/decode/image_loading.h"

#include <algorithm>
#include <string>

#include "veldran/decode/image_formats.h"
#include "veldran/decode/mapped_file.h"
#include "veldran/files/standard_input.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

void refuseAbsurdSize(std::string_view format, std::uint64_t width, std::uint64_t height) {
  const std::string size = std::to_string(width) + "×" + std::to_string(height);
  if (width == 0 || height == 0) {
    failBadInput("the " + std::string(format) + " header gives a size of " + size + " pixels; the file is corrupt");
  }
  // The sides are tested first, so the product is at most 65535 × 65535 and cannot overflow. The
  // limits themselves are allowed: 20000 × 5000 is exactly 100 megapixels and passes.
  if (width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
    failBadInput("the image is " + size + " pixels, more than veldran takes (" +
                 std::to_string(kMaxImagePixels / 1'000'000) + " megapixels, " + std::to_string(kMaxImageSide) +
                 " on a side); scale it down first");
  }
}

namespace {

LoadedImage decodeImage(std::span<const std::uint8_t> bytes, std::string_view name, std::string_view extension,
                        const ByteRelease& release) {
  const ImageFormat* format = findImageFormat(bytes, extension);
  if (format == nullptr) {
    failBadInput(std::string(name) + " is not an image veldran can read (it reads " + readableFormats() + ")");
  }
  if (bytes.size() > kMaxImageFileBytes) {
    failBadInput(std::string(name) + " is over " + std::to_string(kMaxImageFileBytes >> 20) +
                 " MiB, more than veldran takes");
  }
  // The decoder is not given the name, so its errors are raised again with the name in front.
  try {
    return format->decode(
        bytes, [&](std::uint64_t width, std::uint64_t height) { refuseAbsurdSize(format->name, width, height); },
        release);
  } catch (const VeldranError& error) {
    failBadInput(std::string(name) + ": " + error.what());
  }
}

}  // namespace

LoadedImage loadImage(std::span<const std::uint8_t> bytes, std::string_view name, std::string_view extension) {
  return decodeImage(bytes, name, extension, {});
}

// The size a decoder found in its header, thrown to stop it there.
struct HeaderSize {
  std::uint64_t width, height;
};

// The most bytes an image of width × height can sensibly take: every pixel
// uncompressed at 16 bits for each of four channels, and room for a profile,
// a thumbnail and notes.
std::uint64_t mostFileBytes(std::uint64_t width, std::uint64_t height) {
  constexpr std::uint64_t kMetadataBytes = std::uint64_t{64} << 20;
  return std::min<std::uint64_t>(kMaxImageFileBytes, width * height * 8 + kMetadataBytes);
}

// How far standard input is worth reading, from the bytes it has given: the
// format's decoder is run on them until its header gives the image's size.
// Each decoder checks the size from its own frames, before its library
// reads on, so the size thrown passes through no C library's frames.
std::uint64_t bytesWorthReading(std::span<const std::uint8_t> bytes) {
  constexpr std::uint64_t kPastTheLargest = kMaxImageFileBytes + 1;  // refused as it would be as a file
  const ImageFormat* format = findImageFormat(bytes, "");
  if (format == nullptr) return bytes.size();  // told from its first bytes: no image
  try {
    (void)format->decode(bytes, [](std::uint64_t width, std::uint64_t height) { throw HeaderSize{width, height}; }, {});
  } catch (const HeaderSize& size) {
    if (size.width == 0 || size.height == 0 || size.width > kMaxImageSide || size.height > kMaxImageSide ||
        size.width * size.height > kMaxImagePixels) {
      return bytes.size();  // refused by its header alone
    }
    return mostFileBytes(size.width, size.height);
  } catch (const VeldranError& error) {
    // Data that ends early wants more of it; a damaged header will not mend.
    if (std::string_view(error.what()).find("cut short") != std::string_view::npos) return kPastTheLargest;
    return bytes.size();
  }
  return bytes.size();  // whole already
}

LoadedImage loadStandardInput() {
  const StandardInputFile input(bytesWorthReading);
  MappedFile file(input.fd(), "standard input");
  return decodeImage(file.bytes(), "standard input", "", [&file](std::size_t offset) { file.release(offset); });
}

LoadedImage loadImage(const std::filesystem::path& path) {
  MappedFile file(path);
  return decodeImage(file.bytes(), inQuotes(path), path.extension().string(),
                     [&file](std::size_t offset) { file.release(offset); });
}

}  // namespace selfshow::veldran
