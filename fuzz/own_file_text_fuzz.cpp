// The web page's own file, from arbitrary text as a page might carry it: cut,
// mangled, with whitespace, of any length. The page hands the text over in
// pieces; the input's first byte picks their size.
//
// Beyond "no crash", the decoding must keep exactly what a plain decoding of
// the whole text gives (the bytes up to the first character that is not
// base64): its length, its start and its end, whatever the pieces.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

#include "hosts/web/own_file_decoding.h"

namespace {

// The whole text at once, a character at a time, into one vector.
std::vector<std::uint8_t> plainDecoding(std::string_view text) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f') continue;
    const std::size_t value = kAlphabet.find(c);
    if (value == std::string_view::npos) break;
    bits = bits << 6 | static_cast<std::uint32_t>(value);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<std::uint8_t>(bits >> count));
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t piece = 1 + std::size_t{data[0]} * 37;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  const auto decoding = std::make_unique<selfshow::OwnFileDecoding>();
  for (std::size_t at = 0; at < text.size(); at += piece) decoding->take(text.substr(at, piece));
  decoding->finish();

  const std::vector<std::uint8_t> expected = plainDecoding(text);
  const auto head = decoding->head();
  const auto tail = decoding->tail();
  const std::size_t headLength = std::min(expected.size(), selfshow::OwnFileDecoding::kHeadBytes);
  const std::size_t tailLength = std::min(expected.size(), selfshow::OwnFileDecoding::kTailBytes);
  if (decoding->length() != static_cast<std::int64_t>(expected.size()) || head.size() != headLength ||
      tail.size() != tailLength || !std::equal(head.begin(), head.end(), expected.begin()) ||
      !std::equal(tail.begin(), tail.end(), expected.end() - static_cast<std::ptrdiff_t>(tailLength))) {
    std::abort();
  }
  return 0;
}
