#include "hosts/web/own_file_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace selfshow {
namespace {

std::vector<std::uint8_t> bytesOf(std::span<const std::uint8_t> span) { return {span.begin(), span.end()}; }
std::vector<std::uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

OwnFileDecoding decoded(std::string_view text) {
  OwnFileDecoding decoding;
  decoding.take(text);
  decoding.finish();
  return decoding;
}

// The page's rule, which veldran reads by too: what breaks it is the empty
// file, for which the show gives its bad-size message.
TEST(OwnFileDecoding, AFileIsItsTextByTheRuleAndDamageIsNoFile) {
  struct Case {
    const char* text;
    std::string_view file;
  };
  const Case cases[] = {
      {"c2VsZnNob3c=", "selfshow"},        // padded
      {"c2Vs\nZnNo b3c\r\n", "selfshow"},  // whitespace let through, the padding left out
      {"c2VsZnNob3c", "selfshow"},         // three characters at the end give two bytes
      {"c2VsZnNobw", "selfsho"},           // two give one
      {"c2VsZnNob", ""},                   // one alone: the text lost its end
      {"c2VsZn!Nob3c=", ""},               // a character that is no base64
      {"c2VsZnNob3c=!junk", ""},           // even after the padding
      {"c2VsZg==c2Vs", ""},                // data after the padding
      {"c2Vs\fZnNob3c=", ""},              // a form feed is no white space of the rule
      {"c2Vs=", ""},                       // padding where no group is open
      {"", ""},
  };
  for (const Case& c : cases) {
    const OwnFileDecoding decoding = decoded(c.text);
    EXPECT_EQ(decoding.length(), static_cast<std::int64_t>(c.file.size())) << c.text;
    EXPECT_EQ(bytesOf(decoding.head()), bytesOf(c.file)) << c.text;
    EXPECT_EQ(bytesOf(decoding.tail()), bytesOf(c.file)) << c.text;
  }
}

// A file of 3 MB, in pieces that split its groups: its start and its last
// block's worth come out whole, however often the tail had to move.
TEST(OwnFileDecoding, ALongFileKeepsItsStartAndItsBlock) {
  constexpr std::size_t kLength = 3'000'001;
  const auto byteAt = [](std::size_t i) { return static_cast<std::uint8_t>(i * 7 + i / 251); };
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < kLength; i += 3) {
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (i + k < kLength ? byteAt(i + k) : 0u);
    const std::size_t characters = i + 3 <= kLength ? 4 : kLength - i + 1;
    for (std::size_t k = 0; k < characters; ++k) text += kAlphabet[(group >> (18 - 6 * k)) & 0x3F];
  }
  OwnFileDecoding decoding;
  for (std::size_t at = 0; at < text.size(); at += 4093) decoding.take(std::string_view(text).substr(at, 4093));
  decoding.finish();

  ASSERT_EQ(decoding.length(), static_cast<std::int64_t>(kLength));
  ASSERT_EQ(decoding.head().size(), OwnFileDecoding::kHeadBytes);
  ASSERT_EQ(decoding.tail().size(), OwnFileDecoding::kTailBytes);
  for (std::size_t i = 0; i < OwnFileDecoding::kHeadBytes; ++i) ASSERT_EQ(decoding.head()[i], byteAt(i)) << i;
  const std::size_t tailStart = kLength - OwnFileDecoding::kTailBytes;
  for (std::size_t i = 0; i < OwnFileDecoding::kTailBytes; ++i)
    ASSERT_EQ(decoding.tail()[i], byteAt(tailStart + i)) << i;
}

}  // namespace
}  // namespace selfshow
