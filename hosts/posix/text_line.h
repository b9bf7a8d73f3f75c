#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace selfshow {

// A line of the program's own text in room of its own: the few words a host
// gives for why it could not show the picture, a window's title. Put
// together piece by piece; what does not fit is cut. It allocates nothing,
// and keeps the C++ library's string code out of the program.
class TextLine {
 public:
  static constexpr std::size_t kRoom = 255;

  TextLine() = default;
  template <typename... Pieces>
  explicit TextLine(const Pieces&... pieces) {
    (add(pieces), ...);
  }

  TextLine& add(std::string_view piece);
  [[nodiscard]] std::string_view view() const { return {text_.data(), length_}; }
  [[nodiscard]] const char* c_str() const { return text_.data(); }
  [[nodiscard]] bool empty() const { return length_ == 0; }

 private:
  std::array<char, kRoom + 1> text_{};  // NUL-terminated
  std::size_t length_ = 0;
};

}  // namespace selfshow
