#include "veldran/decode/image_header.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {

using namespace std::literals;

namespace {

// Reads within the file's bytes; a read past the end means the header is
// cut short, which is reported as such.
class HeaderBytes {
 public:
  HeaderBytes(std::span<const std::uint8_t> bytes, std::string_view format) : bytes_(bytes), format_(format) {}

  [[nodiscard]] bool has(std::size_t offset, std::size_t count) const {
    return offset <= bytes_.size() && count <= bytes_.size() - offset;
  }
  [[nodiscard]] std::uint8_t at(std::size_t offset) const {
    if (!has(offset, 1)) corrupt();
    return bytes_[offset];
  }
  [[nodiscard]] std::uint32_t le16(std::size_t o) const { return at(o) | static_cast<std::uint32_t>(at(o + 1)) << 8; }
  [[nodiscard]] std::uint32_t be16(std::size_t o) const { return static_cast<std::uint32_t>(at(o)) << 8 | at(o + 1); }
  [[nodiscard]] std::uint32_t le32(std::size_t o) const { return le16(o) | le16(o + 2) << 16; }
  [[nodiscard]] std::uint32_t be32(std::size_t o) const { return be16(o) << 16 | be16(o + 2); }
  [[nodiscard]] bool startsWith(std::size_t offset, std::string_view text) const {
    return has(offset, text.size()) &&
           std::equal(text.begin(), text.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
  }
  [[nodiscard]] std::size_t size() const { return bytes_.size(); }
  [[noreturn]] void corrupt() const { failBadInput("the " + std::string(format_) + " header is cut short or corrupt"); }

 private:
  std::span<const std::uint8_t> bytes_;
  std::string_view format_;
};

ImageHeader png(const HeaderBytes& b) {
  if (!b.startsWith(12, "IHDR"sv)) b.corrupt();
  return {"PNG", b.be32(16), b.be32(20)};
}

// The decoder takes the first image's own size, which may differ from the
// logical screen's, so both are read and the larger counts.
ImageHeader gif(const HeaderBytes& b) {
  const std::uint32_t screenWidth = b.le16(6);
  const std::uint32_t screenHeight = b.le16(8);
  const std::uint8_t screenFlags = b.at(10);
  std::size_t at = 13;
  if ((screenFlags & 0x80) != 0) at += 3u << ((screenFlags & 7) + 1);
  for (;;) {
    const std::uint8_t introducer = b.at(at);
    if (introducer == 0x2C) {
      return {"GIF", std::max(screenWidth, b.le16(at + 5)), std::max(screenHeight, b.le16(at + 7))};
    }
    if (introducer != 0x21) b.corrupt();
    at += 2;  // introducer and label, then data sub-blocks up to an empty one
    while (const std::uint8_t length = b.at(at)) at += 1u + length;
    ++at;
  }
}

ImageHeader bmp(const HeaderBytes& b) {
  const std::uint32_t infoSize = b.le32(14);
  if (infoSize == 12) return {"BMP", b.le16(18), b.le16(20)};
  const auto height = static_cast<std::int32_t>(b.le32(22));  // negative: rows from the top
  const auto magnitude = static_cast<std::uint64_t>(height < 0 ? -static_cast<std::int64_t>(height) : height);
  return {"BMP", b.le32(18), magnitude};
}

ImageHeader pcx(const HeaderBytes& b) {
  const std::uint32_t xMin = b.le16(4), yMin = b.le16(6), xMax = b.le16(8), yMax = b.le16(10);
  if (xMax < xMin || yMax < yMin) b.corrupt();
  return {"PCX", xMax - xMin + 1, yMax - yMin + 1};
}

ImageHeader tga(const HeaderBytes& b) { return {"TGA", b.le16(12), b.le16(14)}; }

// Calls `use(tag, value)` for each SHORT or LONG tag of the first image file
// directory of the TIFF structure at `base` (a TIFF file, or EXIF's).
template <typename Use>
void readFirstDirectory(const HeaderBytes& b, std::size_t base, Use use) {
  const bool little = b.at(base) == 'I';
  auto u16 = [&](std::size_t o) { return little ? b.le16(base + o) : b.be16(base + o); };
  auto u32 = [&](std::size_t o) { return little ? b.le32(base + o) : b.be32(base + o); };
  const std::size_t directory = u32(4);
  const std::uint32_t entries = u16(directory);
  for (std::uint32_t i = 0; i < entries; ++i) {
    const std::size_t entry = directory + 2 + 12 * i;
    use(u16(entry), u16(entry + 2) == 3 ? u16(entry + 8) : u32(entry + 8));
  }
}

ImageHeader tiff(const HeaderBytes& b) {
  ImageHeader header{"TIFF", 0, 0};
  // A tag given twice leaves libtiff to take one of the two; the larger
  // bounds whichever it takes.
  readFirstDirectory(b, 0, [&](std::uint32_t tag, std::uint32_t value) {
    if (tag == 256) header.width = std::max<std::uint64_t>(header.width, value);
    if (tag == 257) header.height = std::max<std::uint64_t>(header.height, value);
  });
  return header;  // libtiff's decoder turns the picture by its orientation itself
}

// EXIF's Orientation tag in an APP1 segment; metadata that is cut short or
// odd is no reason to refuse the picture, so it then counts as absent.
int exifOrientation(const HeaderBytes& b, std::size_t segment) {
  if (!b.startsWith(segment + 4, "Exif\0\0"sv)) return 1;
  int orientation = 1;
  try {
    readFirstDirectory(b, segment + 10, [&](std::uint32_t tag, std::uint32_t value) {
      if (tag == 274 && value >= 1 && value <= 8) orientation = static_cast<int>(value);
    });
  } catch (const VeldranError&) {
    return 1;
  }
  return orientation;
}

// The first start-of-frame marker holds the size; the markers before it are
// skipped by their lengths.
ImageHeader jpeg(const HeaderBytes& b) {
  std::size_t at = 2;
  int orientation = 1;
  for (;;) {
    if (b.at(at) != 0xFF) b.corrupt();
    const std::uint8_t marker = b.at(at + 1);
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    const bool startOfFrame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (startOfFrame) return {"JPEG", b.be16(at + 7), b.be16(at + 5), orientation};
    if (marker == 0xD9 || marker == 0xDA) b.corrupt();  // image end or data before any frame
    if (marker == 0xE1) orientation = exifOrientation(b, at);
    at += 2 + b.be16(at + 2);
  }
}

ImageHeader webp(const HeaderBytes& b) {
  if (b.startsWith(12, "VP8 "sv)) {
    if (b.at(23) != 0x9D || b.at(24) != 0x01 || b.at(25) != 0x2A) b.corrupt();
    return {"WebP", b.le16(26) & 0x3FFF, b.le16(28) & 0x3FFF};
  }
  if (b.startsWith(12, "VP8L"sv)) {
    const std::uint32_t bits = b.le32(21);
    return {"WebP", (bits & 0x3FFF) + 1, ((bits >> 14) & 0x3FFF) + 1};
  }
  if (b.startsWith(12, "VP8X"sv)) {
    const std::uint32_t width = b.le16(24) | static_cast<std::uint32_t>(b.at(26)) << 16;
    const std::uint32_t height = b.le16(27) | static_cast<std::uint32_t>(b.at(29)) << 16;
    return {"WebP", width + 1u, height + 1u};
  }
  b.corrupt();
}

ImageHeader qoi(const HeaderBytes& b) { return {"QOI", b.be32(4), b.be32(8)}; }

// P1 to P6: magic, then width and height as decimal text, with # comments.
ImageHeader pnm(const HeaderBytes& b) {
  std::size_t at = 2;
  auto number = [&] {
    for (;;) {
      const char c = static_cast<char>(b.at(at));
      if (c == '#') {
        while (b.at(at) != '\n' && b.at(at) != '\r') ++at;  // a comment ends at either line end
      } else if (std::isspace(static_cast<unsigned char>(c))) {
        ++at;
      } else {
        break;
      }
    }
    // Every digit counts, as the decoder reads them all: a long number is one
    // number, however long. Past any image's size it stops growing.
    constexpr std::uint64_t kPastAnySize = 1'000'000'000'000;
    std::uint64_t value = 0;
    int digits = 0;
    while (std::isdigit(b.at(at))) {
      value = std::min(value * 10 + (b.at(at++) - '0'), kPastAnySize);
      ++digits;
    }
    ++at;  // the decoder takes the character after the digits with them, so a # there starts no comment
    if (digits == 0) b.corrupt();
    return value;
  };
  const std::uint64_t width = number();
  return {"PNM", width, number()};
}

std::string lowercase(std::string_view text) {
  std::string out(text);
  std::ranges::transform(out, out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

namespace {

// A TGA has no signature: a header whose every field holds a value the
// format allows, taken only when no signature matched.
bool looksLikeTga(std::span<const std::uint8_t> bytes) {
  if (bytes.size() < 18) return false;
  const int mapType = bytes[1], type = bytes[2], depth = bytes[16], descriptor = bytes[17];
  const bool knownType = type == 1 || type == 2 || type == 3 || type == 9 || type == 10 || type == 11;
  const bool knownDepth = depth == 8 || depth == 15 || depth == 16 || depth == 24 || depth == 32;
  const bool mapped = (type & 7) == 1;
  const bool mapFieldsEmpty = mapType == 1 || (bytes[3] | bytes[4] | bytes[5] | bytes[6] | bytes[7]) == 0;
  return (mapType == 0 || mapType == 1) && mapped == (mapType == 1) && knownType && knownDepth && mapFieldsEmpty &&
         (descriptor & 0xC0) == 0 && (bytes[12] | bytes[13]) != 0 && (bytes[14] | bytes[15]) != 0;
}

}  // namespace

std::optional<std::string_view> imageFormat(std::span<const std::uint8_t> bytes, std::string_view extension) {
  const HeaderBytes sniff(bytes, "");
  if (sniff.startsWith(0, "\x89PNG\r\n\x1A\n"sv)) return "PNG";
  if (sniff.startsWith(0, "\xFF\xD8\xFF"sv)) return "JPEG";
  if (sniff.startsWith(0, "GIF87a"sv) || sniff.startsWith(0, "GIF89a"sv)) return "GIF";
  if (sniff.startsWith(0, "BM"sv)) return "BMP";
  if (sniff.startsWith(0, "II*\0"sv) || sniff.startsWith(0, "MM\0*"sv)) return "TIFF";
  if (sniff.startsWith(0, "RIFF"sv) && sniff.startsWith(8, "WEBP"sv)) return "WebP";
  if (sniff.startsWith(0, "qoif"sv)) return "QOI";
  if (sniff.has(0, 3) && bytes[0] == 'P' && bytes[1] >= '1' && bytes[1] <= '6' && std::isspace(bytes[2])) {
    return "PNM";
  }
  if (sniff.has(0, 3) && bytes[0] == 0x0A && bytes[1] <= 5 && bytes[2] == 1) return "PCX";
  if (lowercase(extension) == ".tga" || looksLikeTga(bytes)) return "TGA";
  return std::nullopt;
}

std::optional<ImageHeader> readImageHeader(std::span<const std::uint8_t> bytes, std::string_view extension) {
  const auto format = imageFormat(bytes, extension);
  if (!format) return std::nullopt;
  const HeaderBytes b(bytes, *format);
  if (*format == "PNG") return png(b);
  if (*format == "JPEG") return jpeg(b);
  if (*format == "GIF") return gif(b);
  if (*format == "BMP") return bmp(b);
  if (*format == "TIFF") return tiff(b);
  if (*format == "WebP") return webp(b);
  if (*format == "QOI") return qoi(b);
  if (*format == "PNM") return pnm(b);
  if (*format == "PCX") return pcx(b);
  return tga(b);
}

}  // namespace selfshow::veldran
