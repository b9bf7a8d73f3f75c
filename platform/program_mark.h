#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace selfshow {

// The text by which veldran knows a show program, and the kind of picture
// made from it: this start, the kind's name and a NUL, somewhere in the
// program's file. The show never reads it.
inline constexpr std::string_view kProgramMarkStart = "selfshow show program for ";

// The mark of the kind `kind`, NUL included, as a program carries it.
template <std::size_t N>
[[nodiscard]] constexpr std::array<char, kProgramMarkStart.size() + N> programMark(const char (&kind)[N]) {
  std::array<char, kProgramMarkStart.size() + N> mark{};
  for (std::size_t i = 0; i < kProgramMarkStart.size(); ++i) mark[i] = kProgramMarkStart[i];
  for (std::size_t i = 0; i < N; ++i) mark[kProgramMarkStart.size() + i] = kind[i];
  return mark;
}

}  // namespace selfshow
