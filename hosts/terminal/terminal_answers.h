#pragma once

#include <cstdint>

namespace selfshow {

// What a terminal answered to the show's questions, read a byte at a time as
// the answers come in, each to its end however long it is; only the last 8
// bytes of a string are kept, enough to tell what it says. Known answers:
// kitty's graphics reply "ESC _ G i=31;OK ESC \", the DECRQSS reply that reads
// back the colour set before it ("ESC P 1 $ r 0;38:2::1:2:3 m ESC \", or with
// ';' between the colour's parts), and the primary device attributes "ESC [ ?
// 62;4;22 c" with the attributes they list. Everything else (keys typed in the
// meantime, answers to nothing asked) is passed over.
class TerminalAnswers {
 public:
  void take(std::uint8_t byte);

  // The device attributes came: every terminal sends them, and after
  // everything asked before them, so nothing more is to come.
  [[nodiscard]] bool complete() const { return deviceAttributes_; }
  [[nodiscard]] bool kittyGraphics() const { return kittyGraphics_; }
  [[nodiscard]] bool sixelGraphics() const { return sixelGraphics_; }
  // The colour read back was the 24-bit one set, not a palette entry near it.
  [[nodiscard]] bool directColor() const { return directColor_; }

 private:
  void stringEnded();

  bool escaped_ = false;   // the last byte was ESC
  bool inString_ = false;  // in a string: ESC P, X, ], ^ or _ to ESC backslash
  bool inCsi_ = false;
  // A string's last 8 bytes, the last in the lowest.
  std::uint64_t tail_ = 0;
  // A CSI's parameters so far: the number being read, and whether attribute
  // 4 (sixel) was among those read.
  unsigned number_ = 0;
  bool sixelListed_ = false;

  bool deviceAttributes_ = false;
  bool kittyGraphics_ = false;
  bool sixelGraphics_ = false;
  bool directColor_ = false;
};

}  // namespace selfshow
