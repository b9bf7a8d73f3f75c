// The text console and the end of the run.
//
// Console text goes straight into text video memory at the BIOS cursor, not
// through DOS, so it cannot be redirected; "^C" goes through the video BIOS,
// which draws it in graphics modes too.
#include "platform/dos/machine.h"
#include "platform/dos/real_mode.h"
#include "platform/machine_contract.h"
#include "platform/services.h"

namespace selfshow {

namespace {

constexpr std::uint8_t kMonochromeTextMode = 0x07;

// The video BIOS's account of the screen, in its data area at 40:49h.
struct VideoData {  // 40:49h to 40:51h
  std::uint8_t mode;
  std::uint8_t columns;       // of a word whose high byte no text mode needs
  std::uint8_t unused[5];     // that high byte, the page's size and start
  std::uint8_t cursorColumn;  // page 0's
  std::uint8_t cursorRow;
};
constexpr FarPointer kVideoDataAt{0x40, 0x49};
constexpr FarPointer kLastRowAt{0x40, 0x84};  // rows less one; 0 before the EGA kept it
constexpr std::uint8_t kRowsBeforeEga = 25;

void videoCall(RegisterBlock& regs) { dosInterrupt(0x10, &regs); }

// The BIOS teletype: the beep, and the characters of "^C".
void teletype(char c) {
  RegisterBlock regs;
  regs.setAh(0x0E);
  regs.setAl(static_cast<std::uint8_t>(c));
  regs.bx = 0x000F;  // page 0; white, for a graphics mode
  videoCall(regs);
}

// The screen at the BIOS cursor, as one write finds it.
class TextCursor {
 public:
  // The screen's size from the BIOS data area, so that a 43- or 50-row
  // text mode scrolls at its own bottom row.
  explicit TextCursor(std::uint8_t attribute) : attribute_(attribute) {
    VideoData video;
    dos::copyFromFar(&video, kVideoDataAt, sizeof video);
    const std::uint8_t lastRow = dos::peekByte(kLastRowAt);
    segment_ = (video.mode & 0x7F) == kMonochromeTextMode ? 0xB000 : 0xB800;
    columns_ = video.columns;
    rows_ = lastRow == 0 ? kRowsBeforeEga : static_cast<std::uint8_t>(lastRow + 1);
    row_ = video.cursorRow;
    column_ = video.cursorColumn;
  }
  TextCursor(const TextCursor&) = delete;
  TextCursor& operator=(const TextCursor&) = delete;
  ~TextCursor() {
    RegisterBlock regs;
    regs.setAh(0x02);
    regs.setBh(0);
    regs.dx = static_cast<std::uint16_t>(row_ << 8 | column_);
    videoCall(regs);
  }

  void write(std::uint8_t byte) {
    switch (byte) {
      case '\r':
        column_ = 0;
        break;
      case '\n':
        lineFeed();
        break;
      case 0x07:
        teletype('\a');
        break;
      case 0x08:
        if (column_ > 0) --column_;
        break;
      default:
        dos::pokeWord(FarPointer{segment_, static_cast<std::uint16_t>((row_ * columns_ + column_) * 2)},
                      static_cast<std::uint16_t>(attribute_ << 8 | byte));
        if (++column_ == columns_) {
          column_ = 0;
          lineFeed();
        }
    }
  }

 private:
  // On the bottom row the screen moves up one row and the new row is blank
  // in the console's attribute.
  void lineFeed() {
    if (row_ + 1 < rows_) {
      ++row_;
      return;
    }
    RegisterBlock regs;
    regs.ax = 0x0601;  // scroll up one row
    regs.setBh(attribute_);
    regs.cx = 0x0000;
    regs.dx = static_cast<std::uint16_t>((rows_ - 1) << 8 | (columns_ - 1));
    videoCall(regs);
  }

  std::uint8_t attribute_;
  std::uint16_t segment_;
  std::uint8_t columns_;
  std::uint8_t rows_;
  std::uint8_t row_;
  std::uint8_t column_;
};

// The machine of the run, for DOS's break interrupt, which comes with no
// arguments.
Machine* runningMachine = nullptr;

// The BIOS key buffer's head and tail, in its data area: the buffer is
// empty when they meet.
constexpr FarPointer kKeyBufferHeadAt{0x40, 0x1A};
constexpr FarPointer kKeyBufferTailAt{0x40, 0x1C};

}  // namespace

void setUpConsole(Machine& machine) {
  RegisterBlock regs;
  regs.setAh(0x0F);
  videoCall(regs);
  const std::uint8_t mode = regs.al() & 0x7F;
  if (mode > 3 && mode != kMonochromeTextMode) {
    regs.ax = kTextMode;
    videoCall(regs);
  }
  regs.setAh(0x08);  // the character and attribute under the cursor
  regs.setBh(0);
  videoCall(regs);
  machine.consoleAttribute = regs.ah() & 0x7F;
  runningMachine = &machine;
}

// DOS's break (INT 23h), through the start-up: the run ends as `terminate`
// ends it.
extern "C" [[noreturn]] void endOnDosBreak() { closeConsoleAndEnd(*runningMachine, kExitBreak); }

void writeConsoleText(Machine& machine, std::string_view cp437) {
  TextCursor cursor(machine.consoleAttribute);
  for (const char c : cp437) cursor.write(static_cast<std::uint8_t>(c));
}

// The DOS screen keeps to the show's own messages.
void Platform::writeReceiverNote(std::string_view /*line*/) {}

bool takeCtrlBreak(Machine& /*machine*/) {
  if (breakFlag == 0) return false;
  breakFlag = 0;
  dos::pokeWord(kKeyBufferHeadAt, dos::peekWord(kKeyBufferTailAt));
  return true;
}

void writeBreakMark(Machine& /*machine*/) {
  for (const char c : {'^', 'C', '\r', '\n'}) teletype(c);
}

// The start-up's exit puts back the three vectors it took over: DOS would
// restore the break and device-fault ones from the PSP, but not Ctrl-Break's.
void endRun(Machine& /*machine*/, int exitCode) { exitToDos(static_cast<std::uint8_t>(exitCode)); }

}  // namespace selfshow
