#include "hosts/terminal/palette_matching.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace selfshow {

namespace {

using Triple = std::array<float, 3>;

// Björn Ottosson's OKLab, from linear sRGB: to cone responses, their cube
// roots, then to lightness and the two opponent axes.
constexpr std::array<Triple, 3> kToCones = {{
    {0.4122214708f, 0.5363325363f, 0.0514459929f},
    {0.2119034982f, 0.6806995451f, 0.1073969566f},
    {0.0883024619f, 0.2817188376f, 0.6299787005f},
}};
constexpr std::array<Triple, 3> kToLab = {{
    {0.2104542553f, 0.7936177850f, -0.0040720468f},
    {1.9779984951f, -2.4285922050f, 0.4505937099f},
    {0.0259040371f, 0.7827717662f, -0.8086757660f},
}};

// The console's colours are made of the levels 0, 0x55, 0xAA and 0xFF: kept
// as the level of each component, two bits each.
constexpr unsigned kConsoleStep = 0x55;
constexpr std::array<std::uint8_t, 16> kConsoleLevels = [] {
  constexpr std::array<std::uint32_t, 16> kColors = {
      0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA,
      0x555555, 0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF,
  };
  std::array<std::uint8_t, 16> levels{};
  for (std::size_t i = 0; i < kColors.size(); ++i) {
    for (int shift = 16; shift >= 0; shift -= 8)
      levels[i] = static_cast<std::uint8_t>(unsigned{levels[i]} << 2 | (kColors[i] >> shift & 0xFFu) / kConsoleStep);
  }
  return levels;
}();
constexpr std::array<std::uint8_t, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr unsigned kCubeEntries = 216;
constexpr unsigned kFirstCubeEntry = 16;

constexpr int kShares = 16;  // the 4×4 matrix's thresholds

float dot(const Triple& a, const Triple& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float squaredDistance(const Triple& a, const Triple& b) {
  const Triple d{a[0] - b[0], a[1] - b[1], a[2] - b[2]};
  return dot(d, d);
}

// The n-th root of x ≥ 0: a guess from the float's exponent, made exact by
// Newton's steps (each doubles the digits right). The program does without
// the maths library.
float root(float x, int n) {
  if (x <= 0) return 0;
  const auto bits = std::bit_cast<std::uint32_t>(x);
  constexpr std::uint32_t kOne = 0x3F800000;  // 1.0f
  float y = std::bit_cast<float>(kOne + static_cast<std::uint32_t>((static_cast<std::int32_t>(bits - kOne)) / n));
  for (int step = 0; step < 3; ++step) {
    float power = 1;  // y to the n - 1
    for (int i = 1; i < n; ++i) power *= y;
    y -= (power * y - x) / (static_cast<float>(n) * power);
  }
  return y;
}

// sRGB's curve to linear light: c^2.4 is c² times the fifth root of c².
Triple linearOf(std::uint32_t rgb) {
  Triple linear{};
  for (std::size_t i = 0; i < 3; ++i) {
    const float c = static_cast<float>(rgb >> (16 - 8 * i) & 0xFFu) / 255.0f;
    const float e = (c + 0.055f) / 1.055f;
    linear[i] = c <= 0.04045f ? c / 12.92f : e * e * root(e * e, 5);
  }
  return linear;
}

Triple labOf(const Triple& linear) {
  Triple cones{};
  for (std::size_t i = 0; i < 3; ++i) cones[i] = root(dot(kToCones[i], linear), 3);
  Triple lab{};
  for (std::size_t i = 0; i < 3; ++i) lab[i] = dot(kToLab[i], cones);
  return lab;
}

// A colour in linear light and in OKLab.
struct Seen {
  Triple linear{};
  Triple lab{};
};

// Out of line: called in two places, where the program must stay small.
[[gnu::noinline]] Seen seenOf(std::uint32_t rgb) {
  Seen seen;
  seen.linear = linearOf(rgb);
  seen.lab = labOf(seen.linear);
  return seen;
}

// The colour of the palette's i-th entry, counted from the first it has.
std::uint32_t entryColor(TerminalPalette palette, unsigned i) {
  if (palette == TerminalPalette::Console) {
    const unsigned levels = kConsoleLevels[i];
    return (levels >> 4) * kConsoleStep << 16 | (levels >> 2 & 3u) * kConsoleStep << 8 | (levels & 3u) * kConsoleStep;
  }
  if (i < kCubeEntries)
    return static_cast<unsigned>(kCubeLevels[i / 36] << 16 | kCubeLevels[i / 6 % 6] << 8 | kCubeLevels[i % 6]);
  return (8 + 10 * (i - kCubeEntries)) * 0x010101u;  // the greys, 8 to 238
}

}  // namespace

void matchColors(TerminalPalette palette, const std::array<std::uint32_t, Dac::kRegisters>& colors,
                 DitherTable& table) {
  const bool xterm = palette == TerminalPalette::Xterm;
  const unsigned count = xterm ? kCubeEntries + 24 : kConsoleLevels.size();
  const unsigned firstNumber = xterm ? kFirstCubeEntry : 0;
  std::array<Seen, kCubeEntries + 24> entries;
  for (unsigned i = 0; i < count; ++i) entries[i] = seenOf(entryColor(palette, i));
  for (std::size_t color = 0; color < colors.size(); ++color) {
    const Seen target = seenOf(colors[color] & 0xFFFFFFu);
    // The nearest.
    unsigned nearest = 0;
    float nearestDistance = INFINITY;
    for (unsigned i = 0; i < count; ++i) {
      const float d = squaredDistance(target.lab, entries[i].lab);
      if (d < nearestDistance) {
        nearestDistance = d;
        nearest = i;
      }
    }
    // Mixed with the entry, and in the share, whose mix comes nearest: the
    // share from where the colour falls along the line between the two in
    // linear light.
    const Triple& first = entries[nearest].linear;
    DitherPair best{static_cast<std::uint8_t>(firstNumber + nearest), 0, 0};
    float bestDistance = nearestDistance;
    for (unsigned i = 0; i < count; ++i) {
      Triple step{}, offset{};
      for (std::size_t k = 0; k < 3; ++k) {
        step[k] = entries[i].linear[k] - first[k];
        offset[k] = target.linear[k] - first[k];
      }
      // The nearest itself has no line: the tiny length keeps it at 0.
      const float along = dot(offset, step) / (dot(step, step) + 1e-12f);
      const auto share = static_cast<int>(std::clamp(along, 0.0f, 1.0f) * kShares + 0.5f);
      Triple mixed{};
      for (std::size_t k = 0; k < 3; ++k) mixed[k] = first[k] + step[k] * static_cast<float>(share) / kShares;
      const float d = squaredDistance(target.lab, labOf(mixed));
      if (d < bestDistance) {
        bestDistance = d;
        best.second = static_cast<std::uint8_t>(firstNumber + i);
        best.share = static_cast<std::uint8_t>(share);
      }
    }
    table[color] = best;
  }
}

std::uint8_t ditheredEntry(const DitherPair& pair, int x, int y) {
  static constexpr std::array<std::array<std::uint8_t, 4>, 4> kBayer = {{
      {0, 8, 2, 10},
      {12, 4, 14, 6},
      {3, 11, 1, 9},
      {15, 7, 13, 5},
  }};
  return kBayer[static_cast<std::size_t>(y & 3)][static_cast<std::size_t>(x & 3)] < pair.share ? pair.second
                                                                                               : pair.first;
}

}  // namespace selfshow
