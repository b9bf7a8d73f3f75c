// Stands in, in the web build only, for the three std::ranges algorithms that
// libc++ 13 lacks, until the core uses the iterator forms.
#pragma once
#include <algorithm>
#include <iterator>
namespace std::ranges {
inline constexpr auto copy = [](auto&& from, auto to) { return std::copy(std::begin(from), std::end(from), to); };
inline constexpr auto fill = [](auto&& range, const auto& value) {
  std::fill(std::begin(range), std::end(range), value);
};
inline constexpr auto max_element = [](auto&& range) { return std::max_element(std::begin(range), std::end(range)); };
}  // namespace std::ranges
