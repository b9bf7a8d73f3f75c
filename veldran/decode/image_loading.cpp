#include "veldran/decode/image_loading.h"

#include <string>

#include "veldran/decode/image_formats.h"
#include "veldran/decode/mapped_file.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

void refuseAbsurdSize(std::string_view format, std::uint64_t width, std::uint64_t height) {
  const std::string size = std::to_string(width) + "×" + std::to_string(height);
  if (width == 0 || height == 0) {
    failBadInput("the " + std::string(format) + " header gives a size of " + size + " pixels; the file is corrupt");
  }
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

LoadedImage loadImage(const std::filesystem::path& path) {
  MappedFile file(path);
  return decodeImage(file.bytes(), inQuotes(path), path.extension().string(),
                     [&file](std::size_t offset) { file.release(offset); });
}

}  // namespace selfshow::veldran
