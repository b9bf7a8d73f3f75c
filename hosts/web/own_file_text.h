#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace selfshow {

// The id of the page's element that holds the text, by which the page's
// script and veldran both find it. The build writes it into the page's
// skeleton and script (hosts/web/join_page.cmake).
inline constexpr std::string_view kOwnFileId = "own-file";

// The rule for the text a web picture carries its own file in, one rule for
// the page that shows it and for veldran that reads it: base64, with white
// space (space, tab, line feed, carriage return) anywhere, a last group of
// two or three characters with or without its padding, and nothing after
// the padding but white space. A text that breaks the rule is damaged: the
// page shows no picture for it (the bad-size message) and veldran refuses
// it. A text that ends one character into a group has lost its end.
class OwnFileText {
 public:
  enum class Damage { none, notBase64, cutShort };

  static constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

  // The next character; `put` is called with each byte it completes.
  template <typename Put>
  void take(char c, const Put& put) {
    if (damage_ != Damage::none) return;
    const int value = valueOf(c);
    if (value == kWhiteSpace) return;
    if (value == kPadding) {
      // Only after two or three characters of a group, and to four at most.
      if (characters_ < 2 || characters_ + ++padding_ > 4) damage_ = Damage::notBase64;
      return;
    }
    if (value == kNotBase64 || padding_ > 0) {
      damage_ = Damage::notBase64;
      return;
    }
    group_ = group_ << 6 | static_cast<std::uint32_t>(value);
    if (++characters_ < 4) return;
    put(static_cast<std::uint8_t>(group_ >> 16));
    put(static_cast<std::uint8_t>(group_ >> 8));
    put(static_cast<std::uint8_t>(group_));
    group_ = 0;
    characters_ = 0;
  }

  // A run of the text: as a character at a time, but a whole group of four
  // base64 characters at once where a group begins, as nearly all of a
  // page's 86,000 characters do; the show reads them before its first frame.
  template <typename Put>
  void take(std::string_view text, const Put& put) {
    std::size_t i = 0;
    while (i < text.size()) {
      if (characters_ == 0 && padding_ == 0 && damage_ == Damage::none) {
        for (; i + 4 <= text.size(); i += 4) {
          const int a = valueOf(text[i]), b = valueOf(text[i + 1]), c = valueOf(text[i + 2]), d = valueOf(text[i + 3]);
          if ((a | b | c | d) < 0) break;  // white space, padding or worse: a character at a time
          const auto group = static_cast<std::uint32_t>(a << 18 | b << 12 | c << 6 | d);
          put(static_cast<std::uint8_t>(group >> 16));
          put(static_cast<std::uint8_t>(group >> 8));
          put(static_cast<std::uint8_t>(group));
        }
      }
      if (i < text.size()) take(text[i++], put);
    }
  }

  // The text has ended: a last group of two or three characters gives its
  // one or two bytes; one alone is a text cut short.
  template <typename Put>
  void finish(const Put& put) {
    if (damage_ != Damage::none) return;
    if (characters_ == 1) damage_ = Damage::cutShort;
    if (characters_ >= 2) put(static_cast<std::uint8_t>(group_ >> (6 * characters_ - 8)));
    if (characters_ == 3) put(static_cast<std::uint8_t>(group_ >> 2));
    characters_ = 0;
  }

  [[nodiscard]] Damage damage() const { return damage_; }

 private:
  // The value of each character: its six bits, or what else it is. A table:
  // a page's text is some 86,000 characters, all of which pass through here
  // before the first frame.
  static constexpr int kWhiteSpace = -1, kPadding = -2, kNotBase64 = -3;
  static constexpr std::array<std::int8_t, 256> kValues = [] {
    std::array<std::int8_t, 256> values{};
    values.fill(kNotBase64);
    for (std::size_t i = 0; i < kAlphabet.size(); ++i)
      values[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    for (const char c : {' ', '\t', '\n', '\r'}) values[static_cast<unsigned char>(c)] = kWhiteSpace;
    values['='] = kPadding;
    return values;
  }();

  static int valueOf(char c) { return kValues[static_cast<unsigned char>(c)]; }

  std::uint32_t group_ = 0;  // the bits of the characters not yet turned into bytes
  int characters_ = 0;
  int padding_ = 0;
  Damage damage_ = Damage::none;
};

}  // namespace selfshow
