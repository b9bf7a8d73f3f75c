#include "hosts/web/own_file_decoding.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "hosts/web/own_file_reader.h"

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

// Base64 of `length` bytes, byteAt(0), byteAt(1), ..., unpadded.
template <typename ByteAt>
std::string base64Of(std::size_t length, ByteAt byteAt) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  for (std::size_t i = 0; i < length; i += 3) {
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) group = group << 8 | (i + k < length ? byteAt(i + k) : 0u);
    const std::size_t characters = i + 3 <= length ? 4 : length - i + 1;
    for (std::size_t k = 0; k < characters; ++k) text += kAlphabet[(group >> (18 - 6 * k)) & 0x3F];
  }
  return text;
}

// A file of 3 MB, in pieces that split its groups: its start and its last
// block's worth come out whole, however often the tail had to move.
TEST(OwnFileDecoding, ALongFileKeepsItsStartAndItsBlock) {
  constexpr std::size_t kLength = 3'000'001;
  const auto byteAt = [](std::size_t i) { return static_cast<std::uint8_t>(i * 7 + i / 251); };
  const std::string text = base64Of(kLength, byteAt);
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

// The show reads its file as it stands: the start and the block in their
// places, zeros between, and nothing past the end, wherever a read or a skip
// leaves the position; a short file (start and end the same bytes) whole.
TEST(OwnFileReader, ReadsTheFileAsItStands) {
  const auto byteAt = [](std::size_t i) { return static_cast<std::uint8_t>(1 + i % 253); };
  for (const std::size_t length :
       {std::size_t{100}, OwnFileDecoding::kHeadBytes + 5000 + OwnFileDecoding::kTailBytes}) {
    const OwnFileDecoding decoding = decoded(base64Of(length, byteAt));
    const auto expected = [&](std::size_t i) {
      return i < OwnFileDecoding::kHeadBytes || i >= length - OwnFileDecoding::kTailBytes ? byteAt(i) : 0;
    };
    OwnFileReader reader(decoding);
    ASSERT_EQ(reader.length(), static_cast<std::int64_t>(length));
    reader.skip(7);
    std::vector<std::uint8_t> file(7);  // the bytes passed over
    std::array<std::uint8_t, 3001> piece{};
    while (const std::size_t got = reader.read(piece)) file.insert(file.end(), piece.begin(), piece.begin() + got);
    ASSERT_EQ(file.size(), length);
    for (std::size_t i = 7; i < length; ++i) ASSERT_EQ(file[i], expected(i)) << length << " at " << i;
    reader.rewind();
    std::array<std::uint8_t, 7> first{};
    EXPECT_EQ(reader.read(first), first.size());
    EXPECT_EQ(first[6], byteAt(6));
    reader.skip(static_cast<std::int64_t>(length));
    EXPECT_EQ(reader.read(first), 0u) << "past the end";
  }
}

}  // namespace
}  // namespace selfshow
