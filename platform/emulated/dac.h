#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace selfshow {

// One colour register: red, green, blue, each an intensity from 0 to 63.
struct DacColor {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend constexpr bool operator==(DacColor, DacColor) = default;
};

// The VGA's digital-to-analogue converter: 256 colour registers of 6 bits per
// component.
class Dac {
 public:
  static constexpr int kRegisters = 256;

  // Loads `count` registers from `first` on out of red, green, blue triples.
  // The DAC keeps only the low 6 bits of each byte it is sent, so 64 reads back
  // as 0 and 100 as 36. Registers past 255 do not exist; the load stops there.
  void load(int first, int count, std::span<const std::uint8_t> triples);

  // The colours the video BIOS puts in the registers on a switch to mode 13h.
  void setModeDefaults();

  [[nodiscard]] DacColor color(int index) const { return registers_[static_cast<std::size_t>(index & 0xFF)]; }
  [[nodiscard]] const std::array<DacColor, kRegisters>& registers() const { return registers_; }
  // The bytes the last load was sent, three a register, as they were sent:
  // what a recording of the run shows of a program's upload, bytes above 63
  // included. None after the mode's own colours, which no program sent.
  [[nodiscard]] std::span<const std::uint8_t> lastSent() const { return std::span(sent_).first(sentBytes_); }

 private:
  std::array<DacColor, kRegisters> registers_{};
  std::array<std::uint8_t, 3 * kRegisters> sent_{};
  std::size_t sentBytes_ = 0;
};

// How a 6-bit DAC intensity shows on a screen of 8 bits per component:
// round(v × 255 / 63) of the low 6 bits, so 0 shows 0, 1 shows 4, 63 shows 255.
[[nodiscard]] constexpr std::uint8_t dacToRgb8(std::uint8_t v) {
  const unsigned six = v & 0x3Fu;
  return static_cast<std::uint8_t>((six * 255u + 31u) / 63u);
}

// The 16 colours of text mode, which a text attribute's nibbles name: the
// CGA's, in 6-bit intensities, colour 6 brown rather than dark yellow. Mode
// 13h starts with them too.
inline constexpr std::array<DacColor, 16> kTextColors = {{{0, 0, 0},
                                                          {0, 0, 42},
                                                          {0, 42, 0},
                                                          {0, 42, 42},
                                                          {42, 0, 0},
                                                          {42, 0, 42},
                                                          {42, 21, 0},
                                                          {42, 42, 42},
                                                          {21, 21, 21},
                                                          {21, 21, 63},
                                                          {21, 63, 21},
                                                          {21, 63, 63},
                                                          {63, 21, 21},
                                                          {63, 21, 63},
                                                          {63, 63, 21},
                                                          {63, 63, 63}}};

// The standard mode 13h colours: the 16 text colours, 16 greys,
// 216 colours around the colour wheel at three intensities and three
// saturations, and 8 black registers at the end (so register 255 is black).
[[nodiscard]] const std::array<DacColor, Dac::kRegisters>& vgaDefaultPalette();

}  // namespace selfshow
