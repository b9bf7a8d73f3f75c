// The emulated PC and the services over it, one device at a time.
#include <gtest/gtest.h>

#include "hosts/headless/headless_host.h"
#include "platform/emulated/machine.h"
#include "platform/emulated/pc.h"
#include "platform/services.h"

namespace selfshow {
namespace {

// Checks the emulated devices, some directly and some through the Platform calls the show makes,
// reading results back from the Pc's state or the host's trace. Tests that need the whole stack
// build one of these, so no keys, ports or memory carry over between them. Each initialiser uses
// members declared above it, so the declaration order must stay as it is.
struct EmulatedMachine {
  std::unique_ptr<Pc> pc = std::make_unique<Pc>();
  HeadlessHost host{HeadlessOptions{}};
  Machine machine{*pc, host};
  Platform platform{machine};
};

TEST(Dac, KeepsTheLowSixBitsOfEachByteAndStopsAtRegister255) {
  Dac dac;
  const std::array<std::uint8_t, 6> bytes = {63, 64, 100, 255, 1, 0};
  // Five registers would need 15 bytes; the six given are just enough for the two that exist.
  dac.load(254, 5, bytes);  // only registers 254 and 255 exist
  // 64 keeps 0 and 100 keeps 100 - 64 = 36.
  EXPECT_EQ(dac.color(254), (DacColor{63, 0, 36}));
  EXPECT_EQ(dac.color(255), (DacColor{63, 1, 0}));
}

TEST(Dac, ShowsEachIntensityAsRoundedEightBitValue) {
  // The scale is 255/63 after masking to six bits: 31 gives 125.48, shown as 125, and 100 masks to
  // 36, giving 145.7, shown as 146 where truncation would give 145.
  const std::array<std::pair<std::uint8_t, std::uint8_t>, 6> cases = {
      {{0, 0}, {1, 4}, {31, 125}, {63, 255}, {64, 0}, {100, 146}}};
  for (const auto& [dac, shown] : cases) EXPECT_EQ(dacToRgb8(dac), shown) << int{dac};
}

TEST(Dac, ModeDefaultsAreTheStandardColours) {
  const auto& p = vgaDefaultPalette();
  EXPECT_EQ(p[0], (DacColor{0, 0, 0}));
  EXPECT_EQ(p[6], (DacColor{42, 21, 0}));  // brown
  EXPECT_EQ(p[15], (DacColor{63, 63, 63}));
  EXPECT_EQ(p[31], (DacColor{63, 63, 63}));  // the brightest grey
  EXPECT_EQ(p[32], (DacColor{0, 0, 63}));    // the wheel starts at blue
  EXPECT_EQ(p[40], (DacColor{63, 0, 0}));
  EXPECT_EQ(p[55], (DacColor{0, 16, 63}));  // and comes back to it
  EXPECT_EQ(p[104], (DacColor{0, 0, 28}));  // medium intensity
  // The show uploads only registers 0 to 254, so the black in 255 is what a pixel of that colour
  // displays.
  for (int r = 248; r < 256; ++r) EXPECT_EQ(p[static_cast<std::size_t>(r)], (DacColor{0, 0, 0})) << r;
}

TEST(KeyBuffer, HoldsFifteenKeysInOrder) {
  KeyBuffer keys;
  for (std::uint16_t k = 1; k <= 15; ++k) EXPECT_TRUE(keys.push(k));
  // The refused key must not disturb the stored ones, which the pops below confirm.
  EXPECT_FALSE(keys.push(16));
  for (std::uint16_t k = 1; k <= 15; ++k) EXPECT_EQ(keys.pop(), k);
  EXPECT_FALSE(keys.pop());
}

TEST(StartTone, FollowsTheTimerRules) {
  struct Case {
    std::uint16_t hz;
    bool sounds;
    std::uint32_t divisor;
  };
  // Divisors are cut, not rounded: 1193181 / 314 is 3799.9 and gives 3799. At 18 Hz the quotient
  // is 66287, past 16 bits, while 19 Hz gives 62799.
  const Case cases[] = {{0, false, 0},     {18, false, 0},    {19, true, 62799},
                        {250, true, 4772}, {314, true, 3799}, {65535, true, 18}};
  for (const auto& c : cases) {
    // A new machine for each case starts with the gate bits clear, so startTone takes its full
    // path with the control word.
    EmulatedMachine m;
    m.platform.startTone(c.hz);
    const auto out = m.pc->speaker.output();
    EXPECT_EQ(out.sounding, c.sounds) << c.hz;
    if (c.sounds) {
      EXPECT_EQ(out.divisor, c.divisor) << c.hz;
    }
  }
}

TEST(StartTone, ChangesPitchWithoutReprogrammingAndKeepsItBelow19Hz) {
  EmulatedMachine m;
  m.platform.startTone(250);
  m.platform.startTone(10);  // does nothing: the tone keeps its pitch
  EXPECT_EQ(m.pc->speaker.output(), (SpeakerOutput{true, 4772}));
  m.platform.startTone(500);
  // The gate bits were already set, so only the two divisor bytes were written: 1193181 / 500 is
  // 2386.
  EXPECT_EQ(m.pc->speaker.output(), (SpeakerOutput{true, 2386}));
  m.platform.stopTone();
  EXPECT_FALSE(m.pc->speaker.output().sounding);
  EXPECT_EQ(m.pc->speaker.readPort(kSystemControlPort) & 0x03, 0);
  // Each change reached the host once, stamped.
  EXPECT_EQ(m.host.trace().all<trace::Speaker>().size(), 3u);
}

TEST(StartTone, WritesNoControlWordWhenOneGateBitIsAlreadySet) {
  EmulatedMachine m;
  // startTone takes either gate bit as a sign of a running counter, so it writes neither port 61h
  // nor the control word, only the divisor bytes.
  m.pc->speaker.writePort(kSystemControlPort, 0x01);
  m.platform.startTone(1000);
  // Without the control word the count never loads, and bit 1 stays clear.
  EXPECT_FALSE(m.pc->speaker.output().sounding);
}

TEST(CallInterrupt, CarriesUnsetFieldsFromCallToCallAndReturnsFlags) {
  EmulatedMachine m;
  RegisterBlock regs;
  regs.bx = 0x1234;
  regs.si = 0xBEEF;
  regs.es = 0x4321;
  (void)m.platform.getVideoMode(regs);
  EXPECT_EQ(regs.al(), kTextMode);
  EXPECT_EQ(regs.ah(), 80);
  EXPECT_EQ(regs.bx, 0x0034);  // BH is the page, BL is left alone
  EXPECT_EQ(regs.si, 0xBEEF);
  EXPECT_EQ(regs.es, 0x4321);
  // Bit 9 (interrupts enabled) and bit 1 (always set on x86) make 0202h; carry and zero are clear.
  EXPECT_EQ(regs.flags, 0x0202);
}

TEST(CallInterrupt, LoadsDacBlockFromTheAddressInEsDx) {
  EmulatedMachine m;
  const FarPointer at{0x2000, 0x0010};
  // 2000h:0010h is linear 20010h. The values stay below 64, so the six-bit mask leaves them
  // unchanged.
  for (std::uint32_t i = 0; i < 6; ++i) m.pc->memory.write(at.linear() + i, static_cast<std::uint8_t>(10 + i));
  RegisterBlock regs;
  m.platform.loadDacBlock(regs, 7, 2, at);
  EXPECT_EQ(m.pc->dac.color(7), (DacColor{10, 11, 12}));
  EXPECT_EQ(m.pc->dac.color(8), (DacColor{13, 14, 15}));
  EXPECT_EQ(m.pc->dac.color(9), (DacColor{}));
}

TEST(CallInterrupt, ModeSwitchClearsVideoMemoryAndSetsDefaultColours) {
  EmulatedMachine m;
  m.pc->memory.frameBuffer()[100] = 7;
  RegisterBlock regs;
  m.platform.setVideoMode(regs, kVgaMode);
  EXPECT_EQ(m.platform.getVideoMode(regs), kVgaMode);
  EXPECT_EQ(m.pc->memory.frameBuffer()[100], 0);
  EXPECT_EQ(m.pc->dac.color(15), (DacColor{63, 63, 63}));
  EXPECT_EQ(m.pc->dac.color(255), (DacColor{}));
}

// Programs (the DOS console among them) take the screen's size from the BIOS
// data area, which each mode set writes.
TEST(CallInterrupt, KeepsTheDisplaysModeColumnsAndRowsInTheBiosDataArea) {
  EmulatedMachine m;
  // Reads memory afresh at each call. The column count is a little-endian word, and the byte at
  // 484h holds the rows minus one, so 25 rows read as 24.
  const auto dataArea = [&] {
    return std::array{int{m.pc->memory.read(0x449)}, m.pc->memory.read(0x44A) | m.pc->memory.read(0x44B) << 8,
                      int{m.pc->memory.read(0x484)}};
  };
  EXPECT_EQ(dataArea(), (std::array{3, 80, 24}));  // the PC starts in 80×25 colour text
  m.pc->setDisplay(kTextMode, 80, 50);             // a host's 80×50 text screen
  EXPECT_EQ(dataArea(), (std::array{3, 80, 49}));
  EXPECT_EQ(m.pc->screenRows(), 50);
  RegisterBlock regs;
  (void)m.platform.getVideoMode(regs);
  EXPECT_EQ(regs.ah(), 80);  // the columns, from 40:4Ah
  m.platform.setVideoMode(regs, kVgaMode);
  EXPECT_EQ(dataArea(), (std::array{0x13, 40, 24}));
  EXPECT_EQ(m.platform.getVideoMode(regs), kVgaMode);
  EXPECT_EQ(regs.ah(), 40);
  m.platform.restoreTextMode(regs);
  // The mode set brings back 25 rows, not the 50 the host had set up.
  EXPECT_EQ(dataArea(), (std::array{3, 80, 24}));
}

TEST(Keyboard, HandsAnExtendedKeyOverAsTwoCharacters) {
  EmulatedMachine m;
  // The high byte is the scan code and the low byte the character; a zero character marks an
  // extended key. The show's takeKey relies on the second half still counting as waiting.
  m.pc->keys.push(0x4B00);
  EXPECT_TRUE(m.platform.keyWaiting());
  EXPECT_EQ(m.platform.waitForKey(), 0);
  EXPECT_TRUE(m.platform.keyWaiting());  // the scan code is pending
  EXPECT_EQ(m.platform.waitForKey(), 0x4B);
  EXPECT_FALSE(m.platform.keyWaiting());
}

// The show's calls are the old ones: F11 and F12 do not end its key wait.
TEST(Keyboard, PassesOverTheKeysTheOldCallsDropAndGivesGreyKeysAsTheKeypads) {
  EmulatedMachine m;
  // In order: F11, F12, grey Up, Ctrl+Tab and grey Enter. The old calls turn the E0h character of
  // grey Up into 0, and grey Enter into a plain carriage return.
  for (const std::uint16_t stored : std::initializer_list<std::uint16_t>{0x8500, 0x8600, 0x48E0, 0x9400, 0xE00D})
    m.pc->keys.push(stored);
  EXPECT_TRUE(m.platform.keyWaiting());
  // Asking for a key discards the dropped ones only up to the first usable key, so Ctrl+Tab is
  // still stored behind grey Up.
  EXPECT_EQ(m.pc->keys.size(), 3u);  // F11 and F12 are gone; the grey Up waits
  EXPECT_EQ(m.platform.waitForKey(), 0);
  EXPECT_EQ(m.platform.waitForKey(), 0x48);
  EXPECT_EQ(m.platform.waitForKey(), '\r');  // Ctrl+Tab passed over
  m.pc->keys.push(0x8500);
  EXPECT_FALSE(m.platform.keyWaiting());
  EXPECT_TRUE(m.pc->keys.empty());
}

TEST(Keyboard, KeyWaitingRemovesNothing) {
  EmulatedMachine m;
  m.pc->keys.push(0x1E61);
  EXPECT_TRUE(m.platform.keyWaiting());
  EXPECT_TRUE(m.platform.keyWaiting());
  EXPECT_EQ(m.platform.waitForKey(), 'a');
}

TEST(Keyboard, CtrlBreakEndsTheRunAtTheKeyWaitWithCode255) {
  EmulatedMachine m;
  // A key is already waiting, so the test also shows that the break wins over typed-ahead input.
  m.pc->keys.push(0x1E61);
  m.pc->pressCtrlBreak();
  try {
    (void)m.platform.waitForKey();
    FAIL() << "the key wait returned after Ctrl-Break";
  } catch (const RunEnded& ended) {
    EXPECT_EQ(ended.exitCode, 255);
  }
  EXPECT_TRUE(m.pc->keys.empty());  // the buffer is emptied
  // The flag is cleared once acted on, so the same break is not left pending.
  EXPECT_FALSE(m.pc->breakFlag);
  EXPECT_EQ(m.host.trace().consoleText(), "^C\n");
}

TEST(Files, FailedOpenGivesLengthZeroAndReadsNothing) {
  EmulatedMachine m;
  DosFile file;
  m.platform.openFile(file, "/nonexistent/selfshow/picture.exe");
  EXPECT_EQ(m.platform.fileLength(file), 0);
  std::array<std::uint8_t, 4> dest = {1, 2, 3, 4};
  m.platform.readBytes(file, dest);
  // The buffer keeps its earlier contents when nothing is read, so a caller can't take them for
  // file data.
  EXPECT_EQ(dest, (std::array<std::uint8_t, 4>{1, 2, 3, 4}));
}

TEST(Console, WritesCodePage437AsUtf8AndTheLineEndOfThisPlatform) {
  EmulatedMachine m;
  // The space after C4 also ends the hex escape, which would otherwise swallow the b as another
  // digit. Byte 01h comes out as its code page glyph, not as a control character.
  m.platform.writeConsoleLine("a \xC4 b \x01");
  EXPECT_EQ(m.host.trace().consoleText(), "a ─ b ☺\n");
}

}  // namespace
}  // namespace selfshow
