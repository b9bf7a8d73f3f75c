#include "hosts/terminal/frame_encoders.h"

#include <bitset>
#include <string_view>

#include "hosts/shared/screen_geometry.h"

namespace selfshow {

namespace {

constexpr unsigned red(std::uint32_t rgb) { return rgb >> 16 & 0xFFu; }
constexpr unsigned green(std::uint32_t rgb) { return rgb >> 8 & 0xFFu; }
constexpr unsigned blue(std::uint32_t rgb) { return rgb & 0xFFu; }

std::uint8_t pixelAt(const TerminalFrame& frame, int x, int y) {
  return frame.pixels[static_cast<std::size_t>(y * kPictureWidth + x)];
}

void moveTo(ByteOutput& out, int row, int column) {
  out.put("\x1b[");
  out.number(static_cast<unsigned>(row + 1));
  out.put(';');
  out.number(static_cast<unsigned>(column + 1));
  out.put('H');
}

// Half blocks: "▀" in the upper dot's colour on the lower dot's, or a blank
// where both dots are alike. A colour is sent only when it changes.
class CellColors {
 public:
  CellColors(ByteOutput& out, bool cube) : out_(out), cube_(cube) {}

  void cell(std::uint32_t upper, std::uint32_t lower) {
    const std::uint32_t lowerKey = keyOf(lower);
    if (upper == lower) {
      if (lowerKey != background_) send(nullptr, lowerKey);
      out_.put(' ');
      return;
    }
    const std::uint32_t upperKey = keyOf(upper);
    if (upperKey != foreground_ || lowerKey != background_) send(&upperKey, lowerKey);
    out_.put("\u2580");
  }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  std::uint32_t keyOf(std::uint32_t argb) const {
    const std::uint32_t rgb = argb & 0xFFFFFFu;
    return cube_ ? nearestPaletteEntry(rgb) : rgb;
  }

  void color(std::string_view layer, std::uint32_t key) {
    out_.put(layer);
    if (cube_) {
      out_.put(";5;");
      out_.number(key);
      return;
    }
    out_.put(";2;");
    out_.number(red(key));
    out_.put(';');
    out_.number(green(key));
    out_.put(';');
    out_.number(blue(key));
  }

  void send(const std::uint32_t* upperKey, std::uint32_t lowerKey) {
    out_.put("\x1b[");
    if (upperKey != nullptr && *upperKey != foreground_) {
      color("38", *upperKey);
      foreground_ = *upperKey;
      if (lowerKey != background_) out_.put(';');
    }
    if (lowerKey != background_) {
      color("48", lowerKey);
      background_ = lowerKey;
    }
    out_.put('m');
  }

  ByteOutput& out_;
  bool cube_;
  std::uint32_t foreground_ = kNone;
  std::uint32_t background_ = kNone;
};

void encodeCells(bool cube, const PictureLayout& layout, const TerminalFrame& frame, ByteOutput& out) {
  CellColors colors(out, cube);
  const int dotRows = layout.rows * 2;
  for (int row = 0; row < layout.rows; ++row) {
    moveTo(out, layout.row + row, layout.column);
    const int upperY = 2 * row * kPictureHeight / dotRows;
    const int lowerY = (2 * row + 1) * kPictureHeight / dotRows;
    for (int column = 0; column < layout.columns; ++column) {
      const int x = column * kPictureWidth / layout.columns;
      colors.cell(frame.colors[pixelAt(frame, x, upperY)], frame.colors[pixelAt(frame, x, lowerY)]);
    }
  }
  out.put("\x1b[0m");
}

// kitty: the 320×200 picture in 24-bit RGB, base64, scaled by the terminal to
// the layout's cells. Three bytes of a pixel are exactly four base64
// characters, so a chunk of 1024 pixels is the protocol's 4096 characters. A
// frame replaces the last (the same image and placement numbers); the cursor
// stays where it is, and the terminal sends no answer.
void encodeKitty(const PictureLayout& layout, const TerminalFrame& frame, ByteOutput& out) {
  constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  constexpr std::size_t kChunkPixels = 1024;
  moveTo(out, layout.row, layout.column);
  const std::size_t count = frame.pixels.size();
  for (std::size_t first = 0; first < count; first += kChunkPixels) {
    out.put("\x1b_G");
    if (first == 0) {
      out.put("a=T,f=24,s=320,v=200,i=1,p=1,q=2,C=1,c=");
      out.number(static_cast<unsigned>(layout.columns));
      out.put(",r=");
      out.number(static_cast<unsigned>(layout.rows));
      out.put(',');
    }
    const std::size_t end = first + kChunkPixels < count ? first + kChunkPixels : count;
    out.put(end < count ? "m=1;" : "m=0;");
    for (std::size_t i = first; i < end; ++i) {
      const std::uint32_t rgb = frame.colors[frame.pixels[i]];
      for (int shift = 18; shift >= 0; shift -= 6) out.put(kBase64[(rgb >> shift) & 0x3Fu]);
    }
    out.put("\x1b\\");
  }
}

// Sixel: six rows of pixels at a time, in one pass per colour found in them.
// The picture is scaled to the layout's pixels by source column, so a run of
// like pixels costs one repeat. Each band's colours are gathered first, each
// with the source columns where it appears, so that a pass touches only its
// own columns.
class SixelBand {
 public:
  SixelBand(const PictureLayout& layout, const TerminalFrame& frame) : layout_(layout), frame_(frame) {}

  void encode(int firstRow, ByteOutput& out) {
    gather(firstRow);
    for (int i = 0; i < colorCount_; ++i) {
      const std::uint8_t color = order_[static_cast<std::size_t>(i)];
      out.put('#');
      out.number(color);
      int at = 0;  // the output column the pass has reached
      for (int e = head_[color]; e >= 0; e = entries_[static_cast<std::size_t>(e)].next) {
        const Entry& entry = entries_[static_cast<std::size_t>(e)];
        const int start = outputStart(entry.column);
        run(out, '?', start - at);
        at = outputStart(entry.column + 1);
        run(out, static_cast<char>('?' + entry.bits), at - start);
      }
      flushRun(out);
      out.put('$');
    }
    out.put('-');
  }

 private:
  struct Entry {
    std::int16_t next;
    std::int16_t column;
    std::uint8_t bits;
  };

  // The first output column that shows source column `column`.
  [[nodiscard]] int outputStart(int column) const {
    return (column * layout_.widthPx + kPictureWidth - 1) / kPictureWidth;
  }

  void gather(int firstRow) {
    head_.fill(-1);
    tail_.fill(-1);
    colorCount_ = 0;
    entryCount_ = 0;
    const int rows = layout_.heightPx - firstRow < 6 ? layout_.heightPx - firstRow : 6;
    std::array<int, 6> sourceRows{};
    for (int k = 0; k < rows; ++k)
      sourceRows[static_cast<std::size_t>(k)] = (firstRow + k) * kPictureHeight / layout_.heightPx;
    for (int x = 0; x < kPictureWidth; ++x) {
      if (outputStart(x + 1) == outputStart(x)) continue;  // shown in no output column
      for (int k = 0; k < rows; ++k) add(pixelAt(frame_, x, sourceRows[static_cast<std::size_t>(k)]), x, k);
    }
  }

  void add(std::uint8_t color, int column, int row) {
    const int last = tail_[color];
    if (last >= 0 && entries_[static_cast<std::size_t>(last)].column == column) {
      entries_[static_cast<std::size_t>(last)].bits |= static_cast<std::uint8_t>(1u << row);
      return;
    }
    const auto index = static_cast<std::int16_t>(entryCount_++);
    entries_[static_cast<std::size_t>(index)] = {-1, static_cast<std::int16_t>(column),
                                                 static_cast<std::uint8_t>(1u << row)};
    if (last >= 0) {
      entries_[static_cast<std::size_t>(last)].next = index;
    } else {
      head_[color] = index;
      order_[static_cast<std::size_t>(colorCount_++)] = color;
    }
    tail_[color] = index;
  }

  // Runs of one sixel character, joined across source columns and written
  // with a repeat where that is shorter.
  void run(ByteOutput& out, char c, int length) {
    if (length <= 0) return;
    if (c != runChar_) flushRun(out);
    runChar_ = c;
    runLength_ += length;
  }

  void flushRun(ByteOutput& out) {
    if (runLength_ >= 4) {
      out.put('!');
      out.number(static_cast<unsigned>(runLength_));
      out.put(runChar_);
    } else {
      for (int i = 0; i < runLength_; ++i) out.put(runChar_);
    }
    runLength_ = 0;
    runChar_ = 0;
  }

  const PictureLayout& layout_;
  const TerminalFrame& frame_;
  std::array<std::int16_t, Dac::kRegisters> head_{};
  std::array<std::int16_t, Dac::kRegisters> tail_{};
  std::array<std::uint8_t, Dac::kRegisters> order_{};
  std::array<Entry, static_cast<std::size_t>(kPictureWidth) * 6> entries_{};
  int colorCount_ = 0;
  int entryCount_ = 0;
  char runChar_ = 0;
  int runLength_ = 0;
};

// A sixel colour's components are percentages.
unsigned percent(unsigned component) { return (component * 100 + 127) / 255; }

void encodeSixel(const PictureLayout& layout, const TerminalFrame& frame, ByteOutput& out) {
  if (layout.widthPx <= 0 || layout.heightPx <= 0) return;
  moveTo(out, layout.row, layout.column);
  // Square pixels, the pixels no pass draws left as they are, and the size.
  out.put("\x1bP0;1;0q\"1;1;");
  out.number(static_cast<unsigned>(layout.widthPx));
  out.put(';');
  out.number(static_cast<unsigned>(layout.heightPx));
  std::bitset<Dac::kRegisters> used;
  for (const std::uint8_t pixel : frame.pixels) used.set(pixel);
  for (unsigned color = 0; color < Dac::kRegisters; ++color) {
    if (!used.test(color)) continue;
    const std::uint32_t rgb = frame.colors[color];
    out.put('#');
    out.number(color);
    out.put(";2;");
    out.number(percent(red(rgb)));
    out.put(';');
    out.number(percent(green(rgb)));
    out.put(';');
    out.number(percent(blue(rgb)));
  }
  SixelBand band(layout, frame);
  for (int row = 0; row < layout.heightPx; row += 6) band.encode(row, out);
  out.put("\x1b\\");
}

// The cube's six levels of each component.
constexpr std::array<unsigned, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

unsigned nearestCubeLevel(unsigned component) {
  unsigned best = 0;
  for (unsigned i = 1; i < kCubeLevels.size(); ++i) {
    const auto distance = [&](unsigned level) { return level > component ? level - component : component - level; };
    if (distance(kCubeLevels[i]) < distance(kCubeLevels[best])) best = i;
  }
  return best;
}

unsigned squaredDistance(std::uint32_t rgb, unsigned r, unsigned g, unsigned b) {
  const auto d = [](unsigned x, unsigned y) { return x > y ? (x - y) * (x - y) : (y - x) * (y - x); };
  return d(red(rgb), r) + d(green(rgb), g) + d(blue(rgb), b);
}

}  // namespace

std::uint8_t nearestPaletteEntry(std::uint32_t rgb) {
  const unsigned r = nearestCubeLevel(red(rgb));
  const unsigned g = nearestCubeLevel(green(rgb));
  const unsigned b = nearestCubeLevel(blue(rgb));
  const unsigned cubeDistance = squaredDistance(rgb, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
  // The greys run from 8 to 238 in steps of 10.
  const unsigned average = (red(rgb) + green(rgb) + blue(rgb)) / 3;
  const unsigned grey = average < 8 ? 0 : average >= 238 ? 23 : (average - 8 + 5) / 10;
  const unsigned greyLevel = 8 + 10 * grey;
  if (squaredDistance(rgb, greyLevel, greyLevel, greyLevel) < cubeDistance)
    return static_cast<std::uint8_t>(232 + grey);
  return static_cast<std::uint8_t>(16 + 36 * r + 6 * g + b);
}

void encodeBlankScreen(Drawing drawing, ByteOutput& out) {
  if (drawing == Drawing::Kitty) out.put("\x1b_Ga=d,d=A,q=2\x1b\\");  // every image placed
  // Erasing fills with the background colour set; 16 is the palette's black.
  out.put("\x1b[0;48;5;16m\x1b[2J\x1b[0m");
}

void encodeFrame(Drawing drawing, const PictureLayout& layout, const TerminalFrame& frame, ByteOutput& out) {
  if (layout.columns <= 0 || layout.rows <= 0) return;
  switch (drawing) {
    case Drawing::Kitty:
      encodeKitty(layout, frame, out);
      break;
    case Drawing::Sixel:
      encodeSixel(layout, frame, out);
      break;
    case Drawing::HalfBlocks:
      encodeCells(false, layout, frame, out);
      break;
    case Drawing::ColorCube:
      encodeCells(true, layout, frame, out);
      break;
  }
}

}  // namespace selfshow
