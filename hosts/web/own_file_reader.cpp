#include "hosts/web/own_file_reader.h"

#include <algorithm>
#include <cstddef>

namespace selfshow {

// A run at a time, each from one part of the file (the head, the zeros the
// page never kept, the tail), so that the picture's 64,000 bytes are one copy.
std::size_t OwnFileReader::read(std::span<std::uint8_t> destination) {
  const auto head = file_.head();
  const auto tail = file_.tail();
  const auto headEnd = static_cast<std::int64_t>(head.size());
  const std::int64_t tailStart = length() - static_cast<std::int64_t>(tail.size());
  std::size_t done = 0;
  while (done < destination.size() && position_ >= 0 && position_ < length()) {
    const std::int64_t runEnd = position_ < headEnd ? headEnd : position_ < tailStart ? tailStart : length();
    const auto count =
        static_cast<std::size_t>(std::min(runEnd - position_, static_cast<std::int64_t>(destination.size() - done)));
    const auto out = destination.subspan(done, count);
    if (position_ < headEnd) {
      std::copy_n(head.begin() + static_cast<std::ptrdiff_t>(position_), count, out.begin());
    } else if (position_ < tailStart) {
      std::fill_n(out.begin(), count, std::uint8_t{0});
    } else {
      std::copy_n(tail.begin() + static_cast<std::ptrdiff_t>(position_ - tailStart), count, out.begin());
    }
    done += count;
    position_ += static_cast<std::int64_t>(count);
  }
  return done;
}

}  // namespace selfshow
