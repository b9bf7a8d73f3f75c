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

constexpr std::uint8_t kRows = 25;
constexpr std::uint8_t kMonochromeTextMode = 0x07;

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
  explicit TextCursor(std::uint8_t attribute) : attribute_(attribute) {
    RegisterBlock regs;
    regs.setAh(0x0F);
    videoCall(regs);
    segment_ = (regs.al() & 0x7F) == kMonochromeTextMode ? 0xB000 : 0xB800;
    columns_ = regs.ah();
    regs.setAh(0x03);
    regs.setBh(0);
    videoCall(regs);
    row_ = static_cast<std::uint8_t>(regs.dx >> 8);
    column_ = static_cast<std::uint8_t>(regs.dx & 0xFF);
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
    if (row_ + 1 < kRows) {
      ++row_;
      return;
    }
    RegisterBlock regs;
    regs.ax = 0x0601;  // scroll up one row
    regs.setBh(attribute_);
    regs.cx = 0x0000;
    regs.dx = static_cast<std::uint16_t>((kRows - 1) << 8 | (columns_ - 1));
    videoCall(regs);
  }

  std::uint8_t attribute_;
  std::uint16_t segment_;
  std::uint8_t columns_;
  std::uint8_t row_;
  std::uint8_t column_;
};

bool keyInBuffer() {
  RegisterBlock regs;
  regs.setAh(0x01);
  dosInterrupt(0x16, &regs);
  return (regs.flags & RegisterBlock::kZeroFlag) == 0;
}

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
}

void writeConsoleText(Machine& machine, std::string_view cp437) {
  TextCursor cursor(machine.consoleAttribute);
  for (const char c : cp437) cursor.write(static_cast<std::uint8_t>(c));
}

bool takeCtrlBreak(Machine& /*machine*/) {
  if (breakFlag == 0) return false;
  breakFlag = 0;
  while (keyInBuffer()) {
    RegisterBlock regs;
    dosInterrupt(0x16, &regs);  // AH = 00h: take the key
  }
  return true;
}

void writeBreakMark(Machine& /*machine*/) {
  for (const char c : {'^', 'C', '\r', '\n'}) teletype(c);
}

// The start-up's exit puts back the three vectors it took over: DOS would
// restore the break and device-fault ones from the PSP, but not Ctrl-Break's.
void endRun(Machine& /*machine*/, int exitCode) { exitToDos(static_cast<std::uint8_t>(exitCode)); }

}  // namespace selfshow
