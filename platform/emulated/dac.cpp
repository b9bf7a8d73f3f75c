#include "platform/emulated/dac.h"

#include <algorithm>

namespace selfshow {

void Dac::load(int first, int count, std::span<const std::uint8_t> triples) {
  const int last = std::min(first + count, kRegisters);
  std::size_t byte = 0;
  for (int reg = first; reg < last && byte + 2 < triples.size(); ++reg, byte += 3) {
    registers_[static_cast<std::size_t>(reg)] =
        DacColor{static_cast<std::uint8_t>(triples[byte] & 0x3F), static_cast<std::uint8_t>(triples[byte + 1] & 0x3F),
                 static_cast<std::uint8_t>(triples[byte + 2] & 0x3F)};
  }
  std::copy_n(triples.begin(), byte, sent_.begin());
  sentBytes_ = byte;
}

void Dac::setModeDefaults() {
  registers_ = vgaDefaultPalette();
  sentBytes_ = 0;
}

namespace {

using Palette = std::array<DacColor, Dac::kRegisters>;

// One turn around the colour wheel in 24 steps, blue → magenta → red →
// yellow → green → cyan → back to blue, with the component levels running
// over five steps from `low` to `high`.
void addWheel(Palette& palette, std::size_t& next, const std::array<std::uint8_t, 5>& level) {
  const std::uint8_t lo = level[0];
  const std::uint8_t hi = level[4];
  for (int step = 0; step < 24; ++step) {
    const int phase = step / 4;  // which of the six sides of the wheel
    const auto up = level[static_cast<std::size_t>(step % 4)];
    const auto down = level[static_cast<std::size_t>(4 - step % 4)];
    DacColor c;
    // clang-format off
    switch (phase) {
      case 0: c = {up, lo, hi}; break;    // blue, red rising
      case 1: c = {hi, lo, down}; break;  // magenta, blue falling
      case 2: c = {hi, up, lo}; break;    // red, green rising
      case 3: c = {down, hi, lo}; break;  // yellow, red falling
      case 4: c = {lo, hi, up}; break;    // green, blue rising
      default: c = {lo, down, hi}; break; // cyan, green falling
    }
    // clang-format on
    palette[next++] = c;
  }
}

Palette makeVgaDefaultPalette() {
  Palette p{};
  std::size_t next = 0;
  for (const auto c : kTextColors) p[next++] = c;
  constexpr std::array<std::uint8_t, 16> greys = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (const auto g : greys) p[next++] = {g, g, g};
  // Three intensities, each at high, medium and low saturation.
  constexpr std::array<std::array<std::uint8_t, 5>, 9> wheels = {{{0, 16, 31, 47, 63},
                                                                  {31, 39, 47, 55, 63},
                                                                  {45, 49, 54, 58, 63},
                                                                  {0, 7, 14, 21, 28},
                                                                  {14, 17, 21, 24, 28},
                                                                  {20, 22, 24, 26, 28},
                                                                  {0, 4, 8, 12, 16},
                                                                  {8, 10, 12, 14, 16},
                                                                  {11, 12, 13, 15, 16}}};
  for (const auto& w : wheels) addWheel(p, next, w);
  // The remaining 8 registers stay black.
  return p;
}

}  // namespace

const std::array<DacColor, Dac::kRegisters>& vgaDefaultPalette() {
  static const Palette palette = makeVgaDefaultPalette();
  return palette;
}

}  // namespace selfshow
