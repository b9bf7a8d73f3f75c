/*
 * Encodes one known picture in the terminal drawing modes and decodes the bytes again with small
 * models of a terminal, so that mostly the resulting pixels are judged and not the exact bytes.
 * Fixture holds the picture and its palette and runs encodeFrame into a string. drawCells,
 * drawSixel and fromBase64 turn that string back into cells, pixels or RGB bytes, which the tests
 * compare with rgbAt at the matching source pixel. The decoders understand just the forms expected
 * here, so an encoder that starts to use another valid form needs its decoder extended.
 */
#include "hosts/terminal/frame_encoders.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "hosts/shared/screen_geometry.h"
#include "platform/emulated/memory.h"

namespace selfshow {
namespace {

struct StringSink final : ByteSink {
  void send(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// A picture with something in every pixel: colour (x / 5 + y / 3) % 256 of
// a palette whose every entry differs from the next.
struct Fixture {
  // Each colour covers a patch 5 pixels wide and 3 high, so pixel (10, 6) has colour 10 / 5 + 6 /
  // 3 = 4. At 320x200 the highest is 63 + 66 = 129.
  Fixture() {
    for (int y = 0; y < kPictureHeight; ++y) {
      for (int x = 0; x < kPictureWidth; ++x)
        pixels[static_cast<std::size_t>(y * kPictureWidth + x)] = static_cast<std::uint8_t>((x / 5 + y / 3) % 256);
    }
    // Entry 2 becomes 0xFF02060E. The low byte is 7 * i modulo 256, and as 7 is odd no two of the
    // 256 entries share it, so a wrong palette index shows up as a wrong colour.
    for (std::uint32_t i = 0; i < colors.size(); ++i) colors[i] = 0xFF000000u | (i * 0x010307u & 0xFFFFFFu) | i << 16;
  }
  [[nodiscard]] std::uint32_t rgbAt(int x, int y) const {
    return colors[pixels[static_cast<std::size_t>(y * kPictureWidth + x)]] & 0xFFFFFFu;
  }
  std::string encode(Drawing drawing, const PictureLayout& layout) const {
    StringSink sink;
    ByteOutput out(sink);
    encodeFrame(drawing, layout, TerminalFrame{pixels, colors}, out);
    out.flush();
    return sink.text;
  }
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kScreenPixels);
  std::array<std::uint32_t, Dac::kRegisters> colors{};
};

// What a terminal makes of half blocks: each cell's upper and lower colour
// (24-bit, or palette entries), where the cursor was put.
struct Cell {
  std::uint32_t upper;
  std::uint32_t lower;
};
// The cursor and both colours carry over from one sequence to the next, as on a terminal. A cell
// drawn twice keeps its last colours and counts once, so the size of the map tells how many
// different cells were covered.
std::map<std::pair<int, int>, Cell> drawCells(const std::string& text) {
  std::map<std::pair<int, int>, Cell> cells;
  std::uint32_t fg = 0, bg = 0;
  int row = 0, column = 0;
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "\x1b[") == 0) {
      const std::size_t end = text.find_first_of("Hm", i);
      std::vector<unsigned> n;
      // stoul stops at the separator and the next search steps past it; behind the last number
      // that lands after the final letter and ends the loop. "1;9H" gives 1 and 9, which is row 0,
      // column 8.
      for (std::size_t at = i + 2; at < end;) {
        n.push_back(static_cast<unsigned>(std::stoul(text.substr(at))));
        at = text.find_first_of(";Hm", at) + 1;
      }
      if (text[end] == 'H') {
        row = static_cast<int>(n.at(0)) - 1;
        column = static_cast<int>(n.at(1)) - 1;
      }
      for (std::size_t k = 0; text[end] == 'm' && k < n.size(); ++k) {
        // 38 sets the foreground and 48 the background; other codes are passed over. "38;5;196"
        // yields palette entry 196, and "38;2;10;20;30" yields 0x0A141E. The index then skips the
        // arguments, so that a component of 38 or 48 is not taken for a code.
        if (n[k] != 38 && n[k] != 48) continue;
        const std::uint32_t value = n.at(k + 1) == 5 ? n.at(k + 2) : n.at(k + 2) << 16 | n.at(k + 3) << 8 | n.at(k + 4);
        (n[k] == 38 ? fg : bg) = value;
        k += n.at(k + 1) == 5 ? 2u : 4u;
      }
      i = end + 1;
    } else if (text.compare(i, 3, "\u2580") == 0) {
      cells[{row, column++}] = {fg, bg};
      i += 3;
    } else {
      EXPECT_EQ(text[i], ' ');
      cells[{row, column++}] = {bg, bg};
      ++i;
    }
  }
  return cells;
}

TEST(FrameEncoders, HalfBlocksShowTwoDotsACellInTheirColours) {
  const Fixture f;
  const PictureLayout layout{8, 0, 64, 24, 0, 0};
  for (const bool cube : {false, true}) {
    SCOPED_TRACE(cube ? "256 colours" : "24-bit");
    const auto cells = drawCells(f.encode(cube ? Drawing::ColorCube : Drawing::HalfBlocks, layout));
    ASSERT_EQ(cells.size(), 64u * 24u);
    for (int row = 0; row < 24; ++row) {
      for (int column = 0; column < 64; ++column) {
        const Cell cell = cells.at({row, 8 + column});
        // A row of cells holds two rows of dots, so 24 rows sample the picture at 48 heights. Row
        // 5, column 10 takes x = 50 with y = 41 above and y = 45 below.
        const int x = column * kPictureWidth / 64;
        const std::uint32_t upper = f.rgbAt(x, 2 * row * kPictureHeight / 48);
        const std::uint32_t lower = f.rgbAt(x, (2 * row + 1) * kPictureHeight / 48);
        ASSERT_EQ(cell.upper, cube ? nearestPaletteEntry(upper) : upper) << row << "," << column;
        ASSERT_EQ(cell.lower, cube ? nearestPaletteEntry(lower) : lower) << row << "," << column;
      }
    }
  }
}

// What a sixel terminal draws: each pixel's colour register, and the colours
// the registers were given (in percent).
struct SixelImage {
  int width = 0;
  int height = 0;
  std::map<int, std::array<unsigned, 3>> registers;
  std::map<std::pair<int, int>, int> pixels;
};
SixelImage drawSixel(const std::string& text) {
  SixelImage image;
  const std::size_t start = text.find("\x1bP0;1;0q\"1;1;");
  EXPECT_NE(start, std::string::npos);
  std::size_t i = start + 13;
  const auto number = [&] {
    std::size_t used = 0;
    const int value = std::stoi(text.substr(i), &used);
    i += used;
    return value;
  };
  image.width = number();
  ++i;
  image.height = number();
  int color = 0, x = 0, band = 0;
  while (text.compare(i, 2, "\x1b\\") != 0) {
    const char c = text[i];
    // "#5;2;10;20;30" defines register 5 in percent and selects it; "#5" alone selects it.
    if (c == '#') {
      ++i;
      color = number();
      if (text[i] == ';') {
        i += 3;  // ";2;"
        std::array<unsigned, 3> rgb{};
        for (auto& component : rgb) {
          component = static_cast<unsigned>(number());
          if (text[i] == ';') ++i;
        }
        image.registers[color] = rgb;
      }
      continue;
    }
    int repeat = 1;
    if (c == '!') {
      ++i;
      repeat = number();
    }
    const char d = text[i++];
    // '$' goes back to the left edge of the same band so that another colour can be laid over it;
    // '-' starts the next band, six pixels down.
    if (d == '$') {
      x = 0;
    } else if (d == '-') {
      x = 0;
      band += 6;
    } else {
      EXPECT_GE(d, '?');
      for (int r = 0; r < repeat; ++r, ++x) {
        // The character's distance from '?' is a column of six pixels with the lowest bit on top:
        // 'A' is 2, which sets the pixel at band + 1. Clear bits leave the map alone, so colours
        // drawn earlier in the band survive.
        for (int bit = 0; bit < 6; ++bit) {
          if ((d - '?') >> bit & 1) image.pixels[{x, band + bit}] = color;
        }
      }
    }
  }
  return image;
}

// Adding 127 rounds to the nearest percent: 2 gives 327 / 255 = 1 and 255 gives 100. The
// comparison is exact, so the encoder has to round the same way.
unsigned percent(unsigned component) { return (component * 100 + 127) / 255; }

TEST(FrameEncoders, SixelDrawsEveryPixelInItsColour) {
  const Fixture f;
  // 1:1, enlarged, and shrunk below the picture's own size.
  for (const auto& [width, height] : {std::pair{320, 200}, std::pair{800, 600}, std::pair{213, 160}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const SixelImage image = drawSixel(f.encode(Drawing::Sixel, {3, 1, width / 8, height / 16, width, height}));
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    // Catches gaps as well as dots below the picture: 200 rows fill 33 bands and 2 rows of
    // another, where a stray lower bit would add pixels.
    ASSERT_EQ(image.pixels.size(), static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const std::uint32_t want = f.rgbAt(x * kPictureWidth / width, y * kPictureHeight / height);
        const auto& got = image.registers.at(image.pixels.at({x, y}));
        ASSERT_EQ(got, (std::array<unsigned, 3>{percent(want >> 16), percent(want >> 8 & 0xFF), percent(want & 0xFF)}))
            << x << "," << y;
      }
    }
  }
}

std::string fromBase64(std::string_view text) {
  const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    // Each character adds six bits and a byte leaves once eight are there: "TW" makes 12 bits,
    // gives 'M' and keeps 4. '=' is not handled; the picture's 192,000 bytes divide by three and
    // need no padding.
    bits = bits << 6 | static_cast<unsigned>(alphabet.find(c));
    if ((count += 6) >= 8) out.push_back(static_cast<char>(bits >> (count -= 8) & 0xFF));
  }
  return out;
}

TEST(FrameEncoders, KittySendsThePictureInChunksScaledToItsCells) {
  const Fixture f;
  const std::string text = f.encode(Drawing::Kitty, {6, 0, 59, 22, 0, 0});
  ASSERT_EQ(text.rfind("\x1b[1;7H", 0), 0u) << "the cursor at the picture's first cell";
  std::string rgb;
  std::size_t chunks = 0;
  bool last = false;
  for (std::size_t at = text.find("\x1b_G"); at != std::string::npos; at = text.find("\x1b_G", at + 1)) {
    const std::size_t semicolon = text.find(';', at);
    const std::size_t end = text.find("\x1b\\", at);
    const std::string keys = text.substr(at + 3, semicolon - at - 3);
    const std::string payload = text.substr(semicolon + 1, end - semicolon - 1);
    EXPECT_FALSE(last) << "a chunk after the last";
    EXPECT_LE(payload.size(), 4096u);
    if (chunks++ == 0)
      EXPECT_EQ(keys, "a=T,f=24,s=320,v=200,i=1,p=1,q=2,C=1,c=59,r=22,m=1");
    else
      EXPECT_TRUE(keys == "m=1" || keys == "m=0") << keys;
    last = keys.ends_with("m=0");
    // Each payload is decoded by itself and leftover bits are dropped, so chunks have to break
    // between groups of four characters. A full 4096 characters carry 3072 bytes.
    rgb += fromBase64(payload);
  }
  EXPECT_TRUE(last);
  ASSERT_EQ(rgb.size(), kScreenPixels * 3);
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x) {
      const std::size_t at = static_cast<std::size_t>(y * kPictureWidth + x) * 3;
      // char may be signed, so without the step through unsigned char a byte of 0xFF would widen
      // to 0xFFFFFFFF and spoil the other components.
      const std::uint32_t got = static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[at])) << 16 |
                                static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[at + 1])) << 8 |
                                static_cast<unsigned char>(rgb[at + 2]);
      ASSERT_EQ(got, f.rgbAt(x, y)) << x << "," << y;
    }
  }
}

TEST(FrameEncoders, TakeTheNearestEntryOfThe256ColourPalette) {
  // A cube colour is 16 + 36 * r + 6 * g + b in levels 0 to 5: 0x5F87AF has levels 1, 2 and 3,
  // hence 67. Greys run from 232 in steps of 10 from 8, so 128 is entry 244.
  const std::pair<std::uint32_t, int> cases[] = {
      {0x000000, 16},  {0xFFFFFF, 231}, {0xFF0000, 196}, {0x5F87AF, 67},  // exact cube colours
      {0x808080, 244}, {0x080808, 232}, {0xEEEEEE, 255},                  // greys
      {0x5A8CAA, 67},  {0x010203, 16},  {0xFE0101, 196},                  // nearest
  };
  for (const auto& [rgb, entry] : cases) EXPECT_EQ(nearestPaletteEntry(rgb), entry) << std::hex << rgb;
}

TEST(FrameEncoders, AnEmptyLayoutDrawsNothing) {
  const Fixture f;
  for (const Drawing d : {Drawing::Kitty, Drawing::Sixel, Drawing::HalfBlocks, Drawing::ColorCube}) {
    EXPECT_EQ(f.encode(d, {}), "");
  }
}

}  // namespace
}  // namespace selfshow
