#include "hosts/terminal/frame_encoders.h"

#include <algorithm>
#include <bitset>
#include <string_view>

#include "hosts/shared/screen_geometry.h"
#include "hosts/terminal/palette_matching.h"

namespace selfshow {

namespace {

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

// Half blocks: each cell two dots, one above the other, as "▀" in the upper
// dot's colour on the lower dot's, or a blank where both are alike; a colour
// is sent only when it changes. A colour is 24-bit (its 0xRRGGBB), an entry
// of the 256-colour palette, or one of the Linux console's 16, of which a
// background can take only the first 8: there a bright lower dot is drawn
// as "▄" on the upper one, and two like bright dots as the full block "█".
enum class ColorForm : std::uint8_t { Rgb, Palette, Console };

class CellColors {
 public:
  CellColors(ByteOutput& out, ColorForm form) : out_(out), form_(form) {}

  void cell(std::uint32_t upper, std::uint32_t lower) {
    if (upper == lower && canBeBackground(lower)) {
      glyph(foreground_, lower, " ");
    } else if (upper == lower) {
      glyph(lower, background_, "\u2588");
    } else if (canBeBackground(lower)) {
      glyph(upper, lower, "\u2580");
    } else {
      glyph(lower, upper, "\u2584");
    }
  }

  [[nodiscard]] bool canBeBackground(std::uint32_t key) const { return form_ != ColorForm::Console || key < 8; }

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

  void glyph(std::uint32_t foreground, std::uint32_t background, std::string_view text) {
    const bool newForeground = foreground != foreground_;
    const bool newBackground = background != background_;
    if (newForeground || newBackground) {
      out_.put("\x1b[");
      if (newForeground) color(true, foreground);
      if (newForeground && newBackground) out_.put(';');
      if (newBackground) color(false, background);
      out_.put('m');
      foreground_ = foreground;
      background_ = background;
    }
    out_.put(text);
  }

  // The console takes its 16 as the palette's first 16 too.
  void color(bool foreground, std::uint32_t key) {
    if (form_ != ColorForm::Rgb) {
      out_.put(foreground ? "38;5;" : "48;5;");
      out_.number(key);
      return;
    }
    out_.put(foreground ? "38;2" : "48;2");
    for (int shift = 16; shift >= 0; shift -= 8) {
      out_.put(';');
      out_.number(key >> shift & 0xFFu);
    }
  }

  ByteOutput& out_;
  ColorForm form_;
  std::uint32_t foreground_ = kNone;
  std::uint32_t background_ = kNone;
};

// The dots' colours: the picture scaled to the cells with nearest-neighbour;
// where the terminal has a fixed palette, each colour dithered between the
// two entries whose mix comes nearest it, the pattern fixed to the screen's
// dots.
class Dots {
 public:
  Dots(ColorForm form, const PictureLayout& layout, const TerminalFrame& frame)
      : form_(form), layout_(layout), frame_(frame) {
    if (form != ColorForm::Rgb)
      matchColors(form == ColorForm::Console ? TerminalPalette::Console : TerminalPalette::Xterm, frame.colors,
                  colors_);
  }

  [[nodiscard]] std::uint32_t at(int x, int y) const {
    const std::uint8_t pixel =
        pixelAt(frame_, x * kPictureWidth / layout_.columns, y * kPictureHeight / (2 * layout_.rows));
    if (form_ == ColorForm::Rgb) return frame_.colors[pixel] & 0xFFFFFFu;
    return ditheredEntry(colors_[pixel], x, y);
  }

 private:
  ColorForm form_;
  const PictureLayout& layout_;
  const TerminalFrame& frame_;
  DitherTable colors_{};
};

void encodeCells(ColorForm form, const PictureLayout& layout, const TerminalFrame& frame, ByteOutput& out) {
  const Dots dots(form, layout, frame);
  CellColors colors(out, form);
  for (int row = 0; row < layout.rows; ++row) {
    moveTo(out, layout.row + row, layout.column);
    for (int column = 0; column < layout.columns; ++column) {
      const std::uint32_t upper = dots.at(column, 2 * row);
      std::uint32_t lower = dots.at(column, 2 * row + 1);
      // Two bright ones the console cannot show in one cell: the lower in
      // its dark form, which a background can take.
      if (upper != lower && !colors.canBeBackground(upper) && !colors.canBeBackground(lower)) lower -= 8;
      colors.cell(upper, lower);
    }
  }
  out.put("\x1b[0m");
}

// The picture's side in kitty's image: its own, and as much black around it
// as makes the image the shape of its cells, which kitty scales it to, so
// that the picture keeps its size in pixels (4:3).
int kittyImageSide(int pictureSide, int cells, int cellPx, int shownPx) {
  if (cellPx <= 0 || shownPx <= 0) return pictureSide;
  return std::max(pictureSide, (pictureSide * cells * cellPx + shownPx / 2) / shownPx);
}

// kitty: the picture in 24-bit RGB, base64, scaled by the terminal to the
// layout's cells. Three bytes of a pixel are exactly four base64 characters,
// so a chunk of 1024 pixels is the protocol's 4096 characters. A frame
// replaces the last (the same image and placement numbers); the cursor stays
// where it is, and the terminal sends no answer.
void encodeKitty(const PictureLayout& layout, const TerminalFrame& frame, ByteOutput& out) {
  constexpr std::string_view kBase64 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  constexpr std::size_t kChunkPixels = 1024;
  const int width = kittyImageSide(kPictureWidth, layout.columns, layout.cellWidthPx, layout.widthPx);
  const int height = kittyImageSide(kPictureHeight, layout.rows, layout.cellHeightPx, layout.heightPx);
  const int left = (width - kPictureWidth) / 2;
  const int top = (height - kPictureHeight) / 2;
  moveTo(out, layout.row, layout.column);
  const auto count = static_cast<std::size_t>(width * height);
  for (std::size_t first = 0; first < count; first += kChunkPixels) {
    out.put("\x1b_G");
    if (first == 0) {
      out.put("a=T,f=24,s=");
      out.number(static_cast<unsigned>(width));
      out.put(",v=");
      out.number(static_cast<unsigned>(height));
      out.put(",i=1,p=1,q=2,C=1,c=");
      out.number(static_cast<unsigned>(layout.columns));
      out.put(",r=");
      out.number(static_cast<unsigned>(layout.rows));
      out.put(',');
    }
    const std::size_t end = std::min(first + kChunkPixels, count);
    out.put(end < count ? "m=1;" : "m=0;");
    for (std::size_t i = first; i < end; ++i) {
      const int x = static_cast<int>(i % static_cast<std::size_t>(width)) - left;
      const int y = static_cast<int>(i / static_cast<std::size_t>(width)) - top;
      const bool inside = x >= 0 && x < kPictureWidth && y >= 0 && y < kPictureHeight;
      const std::uint32_t rgb = inside ? frame.colors[pixelAt(frame, x, y)] : 0;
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
    out.put(";2");
    for (int shift = 16; shift >= 0; shift -= 8) {
      out.put(';');
      out.number(percent(rgb >> shift & 0xFFu));
    }
  }
  SixelBand band(layout, frame);
  for (int row = 0; row < layout.heightPx; row += 6) band.encode(row, out);
  out.put("\x1b\\");
}

}  // namespace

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
      encodeCells(ColorForm::Rgb, layout, frame, out);
      break;
    case Drawing::ColorCube:
      encodeCells(ColorForm::Palette, layout, frame, out);
      break;
    case Drawing::SixteenColors:
      encodeCells(ColorForm::Console, layout, frame, out);
      break;
  }
}

}  // namespace selfshow
