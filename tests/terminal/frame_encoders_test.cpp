/*
 * Checks the frame encoders by playing the terminal. A synthetic picture goes through encodeFrame
 * into a string, a small decoder for that kind of output turns the string back into dots or
 * pixels, and these are compared with the picture's own colours, scaled as the layout asks. The
 * fixed palettes cannot match exactly, so their dots are averaged in linear light and measured
 * against the best single palette entry. The decoders know just the sequences these tests expect,
 * and an unexpected one tends to fail a check or throw. Each test builds its own picture, so no
 * state passes between them.
 */
#include "hosts/terminal/frame_encoders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "hosts/shared/screen_geometry.h"
#include "platform/emulated/memory.h"

namespace selfshow {
namespace {

// Appends, so the text comes out whole however many pieces it is sent in.
struct StringSink final : ByteSink {
  void send(std::string_view bytes) override { text.append(bytes); }
  std::string text;
};

// A picture with something in every pixel: colour (x / 5 + y / 3) % 256 of
// a palette whose every entry differs from the next.
struct Fixture {
  Fixture() {
    for (int y = 0; y < kPictureHeight; ++y) {
      for (int x = 0; x < kPictureWidth; ++x)
        pixels[static_cast<std::size_t>(y * kPictureWidth + x)] = static_cast<std::uint8_t>((x / 5 + y / 3) % 256);
    }
    // Entry 1 is 0xFF010307 and entry 2 is 0xFF02060E. The low byte is 7 * i modulo 256, and as 7
    // is odd no two of 256 entries share it, so a wrong index shows up as a wrong colour.
    for (std::uint32_t i = 0; i < colors.size(); ++i) colors[i] = 0xFF000000u | (i * 0x010307u & 0xFFFFFFu) | i << 16;
  }
  // Takes the picture's own coordinates, unchecked: callers scale from dots or pixels first. The
  // top byte is dropped because the decoders yield plain 24-bit colours.
  [[nodiscard]] std::uint32_t rgbAt(int x, int y) const {
    return colors[pixels[static_cast<std::size_t>(y * kPictureWidth + x)]] & 0xFFFFFFu;
  }
  std::string encode(Drawing drawing, const PictureLayout& layout) const {
    StringSink sink;
    ByteOutput out(sink);
    encodeFrame(drawing, layout, TerminalFrame{pixels, colors}, out);
    // The sink's text is read next, so whatever the output still holds has to be passed on first.
    out.flush();
    return sink.text;
  }
  // Parentheses give a count of zeroed elements; braces round the number would make it an element.
  std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(kScreenPixels);
  std::array<std::uint32_t, Dac::kRegisters> colors{};
};

// What a terminal makes of half blocks: each dot's colour (24-bit, or a
// palette entry) by dot row (two a cell) and column, where the cursor was
// put; and every background colour set.
struct HalfBlockPicture {
  // Keyed by {dot row, column}. A dot drawn twice is still one entry, holding the later colour.
  std::map<std::pair<int, int>, std::uint32_t> dots;
  std::set<std::uint32_t> backgrounds;
};
// Foreground and background persist from cell to cell until an m sequence sets them anew, as in a
// terminal. Each character drawn moves one column on, and only an H sequence changes the row.
HalfBlockPicture drawHalfBlocks(const std::string& text) {
  HalfBlockPicture picture;
  std::uint32_t fg = 0, bg = 0;
  int row = 0, column = 0;
  const auto cell = [&](std::uint32_t upper, std::uint32_t lower) {
    picture.dots[{2 * row, column}] = upper;
    picture.dots[{2 * row + 1, column++}] = lower;
  };
  for (std::size_t i = 0; i < text.size();) {
    if (text.compare(i, 2, "\x1b[") == 0) {
      const std::size_t end = text.find_first_of("Hm", i);
      std::vector<unsigned> n;
      // stoul stops at the first non-digit, and the next parameter starts past the separator.
      // "\x1b[3;9H" gives 3 and 9, hence row 2 and column 8 counted from zero.
      for (std::size_t at = i + 2; at < end;) {
        n.push_back(static_cast<unsigned>(std::stoul(text.substr(at))));
        at = text.find_first_of(";Hm", at) + 1;
      }
      if (text[end] == 'H') {
        row = static_cast<int>(n.at(0)) - 1;
        column = static_cast<int>(n.at(1)) - 1;
      }
      for (std::size_t k = 0; text[end] == 'm' && k < n.size(); ++k) {
        if (n[k] != 38 && n[k] != 48) continue;
        const std::uint32_t value = n.at(k + 1) == 5 ? n.at(k + 2) : n.at(k + 2) << 16 | n.at(k + 3) << 8 | n.at(k + 4);
        (n[k] == 38 ? fg : bg) = value;
        if (n[k] == 48) picture.backgrounds.insert(value);
        // Steps over the colour's own numbers, which could themselves be 38 or 48. 38;2;1;2;3
        // gives 0x010203 and skips four, 38;5;67 gives entry 67 and skips two; other attributes
        // are ignored.
        k += n.at(k + 1) == 5 ? 2u : 4u;
      }
      i = end + 1;
    } else if (text.compare(i, 3, "\u2580") == 0) {
      // The upper half block paints its top in the foreground, the lower half block its bottom; a
      // full block is all foreground and a space all background. The three block characters are
      // three bytes each in UTF-8.
      cell(fg, bg);
      i += 3;
    } else if (text.compare(i, 3, "\u2584") == 0) {
      cell(bg, fg);
      i += 3;
    } else if (text.compare(i, 3, "\u2588") == 0) {
      cell(fg, fg);
      i += 3;
    } else {
      EXPECT_EQ(text[i], ' ');
      cell(bg, bg);
      ++i;
    }
  }
  return picture;
}

TEST(FrameEncoders, HalfBlocksShowEachDotInItsColour) {
  const Fixture f;
  const PictureLayout layout{8, 0, 64, 24, 0, 0};
  const auto dots = drawHalfBlocks(f.encode(Drawing::HalfBlocks, layout)).dots;
  // With the lookups below, the count proves that nothing was drawn outside the 64 columns and 48
  // dot rows.
  ASSERT_EQ(dots.size(), 64u * 48u);
  for (int y = 0; y < 48; ++y) {
    for (int column = 0; column < 64; ++column) {
      // Each dot takes one source pixel, without blending: column 10 shows x = 10 * 320 / 64 = 50.
      ASSERT_EQ(dots.at({y, 8 + column}), f.rgbAt(column * kPictureWidth / 64, y * kPictureHeight / 48))
          << y << "," << column;
    }
  }
}

// The colours of the palettes as xterm and the Linux console show them.
std::uint32_t xtermRgb(std::uint32_t n) {
  // Valid from 16 up. Entry 67 is 51 in the cube, levels 1, 2 and 3, so 0x5F87AF; entry 244 is the
  // grey 8 + 10 * 12 = 128, so 0x808080.
  if (n >= 232) return (8 + 10 * (n - 232)) * 0x010101u;
  constexpr std::array<std::uint32_t, 6> kLevels = {0, 95, 135, 175, 215, 255};
  n -= 16;
  return kLevels[n / 36] << 16 | kLevels[n / 6 % 6] << 8 | kLevels[n % 6];
}
std::uint32_t consoleRgb(std::uint32_t n) {
  // Bit 0 of the entry is red, bit 1 green, bit 2 blue, and 8 to 15 are the bright forms. Entry 3
  // has its green halved, which makes it brown.
  constexpr std::array<std::uint32_t, 16> kColors = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                                                     0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                                                     0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
  return kColors.at(n);
}

// Undoes the sRGB curve, red first. Only linear values may be averaged as light: component 128 is
// about 0.22 of full light, not half.
std::array<double, 3> linearLight(std::uint32_t rgb) {
  std::array<double, 3> out{};
  for (int i = 0; i < 3; ++i) {
    const double c = (rgb >> (16 - 8 * i) & 0xFF) / 255.0;
    out[static_cast<std::size_t>(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  }
  return out;
}
double linearDistance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// A picture of flat bands, each drawn in a terminal's fixed palette: each
// band's dots averaged in linear light (as the eye averages them) come
// nearer its colour than the palette's nearest entry alone, a colour the
// palette has is drawn in it alone, and a dark blue stays blue (nearest by
// RGB, it was a grey).
TEST(FrameEncoders, FixedPalettesKeepTheColoursAsTheEyeSeesThem) {
  // The flags say whether a palette holds the colour exactly, which decides between the two checks
  // at the end of the loop.
  struct Band {
    std::uint32_t rgb;
    bool inXterm;
    bool inConsole;
  };
  const Band bands[] = {
      {0x1C2C54, false, false},  // a night sky
      {0xC8967A, false, false},  // a face
      {0x5F87AF, true, false},  {0x808080, true, false},
      {0xAA0000, false, true},  {0xFFFF55, false, true},  // bright: the console's background cannot take it
      {0x2E8B57, false, false}, {0xFFFFFF, true, true},
  };
  constexpr int kBands = sizeof bands / sizeof bands[0];
  Fixture f;
  for (int y = 0; y < kPictureHeight; ++y) {
    for (int x = 0; x < kPictureWidth; ++x)
      f.pixels[static_cast<std::size_t>(y * kPictureWidth + x)] = static_cast<std::uint8_t>(x * kBands / kPictureWidth);
  }
  // Only the first eight entries are replaced; no pixel uses the others now.
  for (int i = 0; i < kBands; ++i) f.colors[static_cast<std::size_t>(i)] = 0xFF000000u | bands[i].rgb;
  const PictureLayout layout{0, 0, 80, 30, 0, 0};  // 10 columns a band
  for (const bool console : {false, true}) {
    SCOPED_TRACE(console ? "16 colours" : "256 colours");
    const auto rgbOf = console ? consoleRgb : xtermRgb;
    const HalfBlockPicture picture =
        drawHalfBlocks(f.encode(console ? Drawing::SixteenColors : Drawing::ColorCube, layout));
    ASSERT_EQ(picture.dots.size(), 80u * 60u);
    // In 16 colours a background must be one of the eight dark entries, so a bright one can only
    // be drawn as foreground.
    for (const std::uint32_t background : picture.backgrounds) EXPECT_LT(background, console ? 8u : 256u);
    for (int band = 0; band < kBands; ++band) {
      SCOPED_TRACE(testing::Message() << std::hex << bands[band].rgb);
      const auto want = linearLight(bands[band].rgb);
      std::array<double, 3> sum{};
      std::set<std::uint32_t> entries;
      // The band's inner columns, clear of the scaling at its edges.
      for (int column = band * 10 + 1; column < band * 10 + 9; ++column) {
        for (int y = 0; y < 60; ++y) {
          const std::uint32_t entry = picture.dots.at({y, column});
          ASSERT_LT(entry, console ? 16u : 256u);
          // Entries below 16 vary with the terminal's settings, and xtermRgb would wrap on them,
          // so this must hold before the conversion below.
          ASSERT_GE(entry, console ? 0u : 16u);
          entries.insert(entry);
          const auto seen = linearLight(rgbOf(entry));
          // 8 columns of 60 dots, each weighted 1/480, make the sum a mean.
          for (std::size_t k = 0; k < 3; ++k) sum[k] += seen[k] / (8 * 60);
        }
      }
      double nearest = 1e9;
      for (std::uint32_t n = console ? 0 : 16; n < (console ? 16u : 256u); ++n)
        nearest = std::min(nearest, linearDistance(linearLight(rgbOf(n)), want));
      EXPECT_LE(entries.size(), console ? 3u : 2u);  // a bright one's dark form below it
      if (console ? bands[band].inConsole : bands[band].inXterm) {
        EXPECT_EQ(entries.size(), 1u);
        EXPECT_EQ(rgbOf(*entries.begin()), bands[band].rgb);
      } else {
        // Strictly less: a band filled with the nearest entry alone would only equal it and fail.
        EXPECT_LT(linearDistance(sum, want), nearest);
      }
      if (bands[band].rgb == 0x1C2C54) {
        // A grey has equal red and blue. The wanted colour has about 0.012 red against 0.089 blue,
        // so a factor of two leaves room for dithering.
        EXPECT_GT(sum[2], 2 * sum[0]) << "the blue is lost";
      }
    }
  }
}

// What a sixel terminal draws: each pixel's colour register, and the colours
// the registers were given (in percent).
struct SixelImage {
  int width = 0;
  int height = 0;
  // Pixels keep a register number and are looked up after decoding, so a register's last
  // definition counts for all of them.
  std::map<int, std::array<unsigned, 3>> registers;
  // Keyed by {x, y}, the other way round from the half blocks' dots.
  std::map<std::pair<int, int>, int> pixels;
};
SixelImage drawSixel(const std::string& text) {
  SixelImage image;
  const std::size_t start = text.find("\x1bP0;1;0q\"1;1;");
  EXPECT_NE(start, std::string::npos);
  // The header is 13 bytes long, which leaves i on the first digit of the width.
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
    if (c == '#') {
      ++i;
      color = number();
      // "#5" only selects register 5; "#5;2;33;0;100" defines it as well and leaves it selected.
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
    // '$' goes back to the left edge of the same six rows, so that another colour can be laid over
    // them; '-' goes on to the next six.
    if (d == '$') {
      x = 0;
    } else if (d == '-') {
      x = 0;
      band += 6;
    } else {
      EXPECT_GE(d, '?');
      for (int r = 0; r < repeat; ++r, ++x) {
        // The lowest bit is the top row. '?' sets nothing but still moves on, 'A' (2) sets the
        // second row, '~' (63) all six. Unset bits leave what other colours drew.
        for (int bit = 0; bit < 6; ++bit) {
          if ((d - '?') >> bit & 1) image.pixels[{x, band + bit}] = color;
        }
      }
    }
  }
  return image;
}

// Rounds to the nearest percent: 84 gives 8527 / 255 = 33. The comparison is exact, so the encoder
// has to round alike.
unsigned percent(unsigned component) { return (component * 100 + 127) / 255; }

TEST(FrameEncoders, SixelDrawsEveryPixelInItsColour) {
  const Fixture f;
  // 1:1, enlarged, and shrunk below the picture's own size.
  for (const auto& [width, height] : {std::pair{320, 200}, std::pair{800, 600}, std::pair{213, 160}}) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    const SixelImage image = drawSixel(f.encode(Drawing::Sixel, {3, 1, width / 8, height / 16, width, height}));
    EXPECT_EQ(image.width, width);
    EXPECT_EQ(image.height, height);
    // Also catches rows past the bottom: 200 is 33 bands of six and 2 rows over, so the last band
    // may set only its top two bits.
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

// Collects six bits a character and emits a byte once eight are there: "TWFu" gives "Man". It
// expects no '=' padding, which RGB data, a multiple of three bytes, does not need.
std::string fromBase64(std::string_view text) {
  const std::string_view alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  unsigned bits = 0;
  int count = 0;
  for (const char c : text) {
    bits = bits << 6 | static_cast<unsigned>(alphabet.find(c));
    if ((count += 6) >= 8) out.push_back(static_cast<char>(bits >> (count -= 8) & 0xFF));
  }
  return out;
}

// What kitty is sent: the keys of the first chunk, and the image's pixels.
struct KittyImage {
  std::string keys;
  std::string rgb;
};
KittyImage drawKitty(const std::string& text) {
  KittyImage image;
  std::size_t chunks = 0;
  bool last = false;
  for (std::size_t at = text.find("\x1b_G"); at != std::string::npos; at = text.find("\x1b_G", at + 1)) {
    const std::size_t semicolon = text.find(';', at);
    const std::size_t end = text.find("\x1b\\", at);
    const std::string keys = text.substr(at + 3, semicolon - at - 3);
    const std::string payload = text.substr(semicolon + 1, end - semicolon - 1);
    EXPECT_FALSE(last) << "a chunk after the last";
    EXPECT_LE(payload.size(), 4096u);
    // Only the first chunk describes the image; the later ones carry just m, which is 1 while more
    // follows and 0 on the last.
    if (chunks++ == 0)
      image.keys = keys;
    else
      EXPECT_TRUE(keys == "m=1" || keys == "m=0") << keys;
    last = keys.ends_with("m=0");
    image.rgb += fromBase64(payload);
  }
  // Fails too when there was no chunk at all.
  EXPECT_TRUE(last);
  return image;
}

// Goes through unsigned char because a plain char may be signed, and 0xFF would then spread into
// the higher bytes.
std::uint32_t rgbAtByte(const std::string& rgb, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[at])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(rgb[at + 1])) << 8 |
         static_cast<unsigned char>(rgb[at + 2]);
}

// kitty scales an image to the cells it is placed on: the picture goes with
// as much black around it as makes the image the cells' shape, so that it
// keeps 4:3 on cells that whole numbers of do not make it (528×396 pixels
// on 59×22 cells of 9×18, 531×396: 1 column more each side).
TEST(FrameEncoders, KittySendsThePictureInChunksScaledToItsCells) {
  const Fixture f;
  struct KittyCase {
    PictureLayout layout;
    std::string keys;
    int width;
    int height;
  };
  // First case: 320 * 531 / 528 is 321.8, so 322 wide. Third: 19 rows of 32 are 608 pixels for a
  // 600 pixel picture, and 200 * 608 / 600 is 202.7, so 203 high. Without a pixel size nothing is
  // added.
  const KittyCase cases[] = {
      {{6, 0, 59, 22, 528, 396, 9, 18}, "a=T,f=24,s=322,v=200,i=1,p=1,q=2,C=1,c=59,r=22,m=1", 322, 200},
      {{6, 0, 59, 22, 0, 0, 0, 0}, "a=T,f=24,s=320,v=200,i=1,p=1,q=2,C=1,c=59,r=22,m=1", 320, 200},
      {{0, 3, 80, 19, 800, 600, 10, 32}, "a=T,f=24,s=320,v=203,i=1,p=1,q=2,C=1,c=80,r=19,m=1", 320, 203},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const std::string text = f.encode(Drawing::Kitty, c.layout);
    const std::string cursor =
        "\x1b[" + std::to_string(c.layout.row + 1) + ";" + std::to_string(c.layout.column + 1) + "H";
    ASSERT_EQ(text.rfind(cursor, 0), 0u) << "the cursor at the picture's first cell";
    const KittyImage image = drawKitty(text);
    EXPECT_EQ(image.keys, c.keys);
    ASSERT_EQ(image.rgb.size(), static_cast<std::size_t>(c.width * c.height) * 3);
    // Halves round down, so an odd spare line goes to the far side: at 203 high, one black row
    // above and two below.
    const int left = (c.width - kPictureWidth) / 2, top = (c.height - kPictureHeight) / 2;
    for (int y = 0; y < c.height; ++y) {
      for (int x = 0; x < c.width; ++x) {
        const bool inside = x >= left && x < left + kPictureWidth && y >= top && y < top + kPictureHeight;
        ASSERT_EQ(rgbAtByte(image.rgb, static_cast<std::size_t>(y * c.width + x) * 3),
                  inside ? f.rgbAt(x - left, y - top) : 0u)
            << x << "," << y;
      }
    }
  }
}

// An empty string is wanted, so even a cursor move or an image header without pixels would fail.
TEST(FrameEncoders, AnEmptyLayoutDrawsNothing) {
  const Fixture f;
  for (const Drawing d :
       {Drawing::Kitty, Drawing::Sixel, Drawing::HalfBlocks, Drawing::ColorCube, Drawing::SixteenColors}) {
    EXPECT_EQ(f.encode(d, {}), "");
  }
}

}  // namespace
}  // namespace selfshow
