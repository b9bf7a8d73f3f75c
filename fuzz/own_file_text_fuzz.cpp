// The web page's own file, from arbitrary text as a page might carry it: cut,
// mangled, with whitespace, of any length. The page hands the text over in
// pieces; the input's first byte picks their size.
//
// Beyond "no crash", the decoding must keep exactly what a plain reading of
// the whole text by the rule gives: the file, its start and its end,
// whatever the pieces; and nothing at all for a text that breaks the rule.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/web/own_file_decoding.h"

namespace {

// The whole text at once, written out as the rule reads: the white space
// dropped, the characters of the alphabet, then at most the padding that
// fills the last group to four; a last group of one character has lost its
// end. Anything else is damage, and damage is the empty file.
std::vector<std::uint8_t> plainDecoding(std::string_view text) {
  constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string kept;
  for (const char c : text) {
    if (c != ' ' && c != '\n' && c != '\r' && c != '\t') kept += c;
  }
  const std::size_t data = std::min(kept.find('='), kept.size());
  const std::size_t padding = kept.size() - data;
  if (kept.find_first_not_of(kAlphabet) < data || kept.find_first_not_of('=', data) != std::string::npos ||
      data % 4 == 1 || (padding > 0 && (data % 4 == 0 || data % 4 + padding > 4))) {
    return {};
  }
  std::vector<std::uint8_t> out;
  std::uint32_t bits = 0;
  int count = 0;
  for (std::size_t i = 0; i < data; ++i) {
    bits = bits << 6 | static_cast<std::uint32_t>(kAlphabet.find(kept[i]));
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
