#include "hosts/shared/key_positions.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace selfshow {
namespace {

// One place, one key: a position named twice would make one host's key
// another's.
TEST(KeyPositions, NamesEachPlaceOnceAndEachKeyIsOneTheBiosKnows) {
  std::set<std::uint16_t> usages;
  std::set<std::string> codes;
  for (const KeyPosition& p : keyPositions()) {
    EXPECT_TRUE(usages.insert(p.usage).second) << "usage " << int{p.usage} << " twice";
    EXPECT_TRUE(codes.insert(std::string(p.code())).second) << p.code() << " twice";
    EXPECT_TRUE(biosKeyWord(p.key, {}).has_value()) << p.code() << ": no word in the BIOS's table";
  }
}

}  // namespace
}  // namespace selfshow
