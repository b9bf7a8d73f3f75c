#include "hosts/web/own_file_reader.h"

#include <algorithm>

namespace selfshow {

std::size_t OwnFileReader::read(std::span<std::uint8_t> destination) {
  const auto head = file_.head();
  const auto tail = file_.tail();
  const std::int64_t tailStart = length() - static_cast<std::int64_t>(tail.size());
  std::size_t done = 0;
  for (; done < destination.size() && position_ >= 0 && position_ < length(); ++done, ++position_) {
    const auto at = static_cast<std::size_t>(position_);
    destination[done] = position_ < static_cast<std::int64_t>(head.size()) ? head[at]
                        : position_ >= tailStart ? tail[static_cast<std::size_t>(position_ - tailStart)]
                                                 : std::uint8_t{0};
  }
  return done;
}

}  // namespace selfshow
