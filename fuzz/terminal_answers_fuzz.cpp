// What a terminal sends the show, read as the terminal host reads it: every
// byte through the key reader, and through the answers as well until the
// device attributes end them, the drawing chosen from those. Then the bytes
// as keys once more with one of the answers the show is sent (a device
// attributes answer of any length among them) put in between two of their
// keys: an answer must never reach the keys as one, nor change those typed
// around it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "hosts/terminal/drawing_choice.h"
#include "hosts/terminal/key_parser.h"

namespace {

using namespace selfshow;

// A key as a line of its own: what it means, where and with which shifts,
// and what it types.
void describe(const TerminalKey& key, std::string& keys) {
  if (key.kind != TerminalKey::Kind::Key) return;
  const KeyEvent& event = key.key;
  const ShiftState& held = event.state;
  const bool bits[] = {event.position.extended, held.shift,   held.ctrl,   held.alt,
                       held.capsLock,           held.numLock, event.altGr, event.typed.has_value()};
  keys += static_cast<char>(event.meaning);
  keys += static_cast<char>(event.position.scanCode);
  for (const bool bit : bits) keys += bit ? '1' : '0';
  keys += event.typed.value_or("");
  keys += '\n';
}

// The keys the bytes make, with `answer` read in at `at`.
std::string keysOf(std::string_view bytes, std::string_view answer, std::size_t at) {
  KeyParser parser;
  std::string keys;
  for (std::size_t i = 0; i <= bytes.size(); ++i) {
    if (i == at) {
      for (const char c : answer) describe(parser.take(static_cast<std::uint8_t>(c)), keys);
    }
    if (i < bytes.size()) describe(parser.take(static_cast<std::uint8_t>(bytes[i])), keys);
  }
  describe(parser.expire(), keys);
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TerminalAnswers answers;
  KeyParser keys;
  for (std::size_t at = 0; at < size; ++at) {
    if (!answers.complete()) answers.take(data[at]);
    (void)keys.take(data[at]);
  }
  (void)keys.expire();
  (void)chooseDrawing(answers, "", "xterm-256color");

  // "CSI ? parameters c", the parameters the input's bytes taken to '0' to ';'.
  std::string attributes = "\x1b[?";
  for (std::size_t i = 0; i < size; ++i) attributes += static_cast<char>('0' + data[i] % 12);
  attributes += 'c';
  TerminalAnswers whole;
  for (const char c : attributes) whole.take(static_cast<std::uint8_t>(c));
  if (!whole.complete()) std::abort();

  // Where the key reader is between keys, an answer may come.
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::vector<std::size_t> betweenKeys;
  KeyParser reader;
  for (std::size_t i = 0; i <= size; ++i) {
    if (!reader.waiting()) betweenKeys.push_back(i);
    if (i < size) (void)reader.take(data[i]);
  }
  const std::size_t at = betweenKeys[size > 0 ? data[0] % betweenKeys.size() : 0];
  const std::string_view kAnswers[] = {attributes, "\x1b_Gi=31;OK\x1b\\", "\x1bP1$r0;38:2::1:2:3m\x1b\\",
                                       "\x1bP0$r\x1b\\", "\x1b[0n"};
  const std::string_view answer = kAnswers[size > 1 ? data[1] % std::size(kAnswers) : 0];
  if (keysOf(bytes, answer, at) != keysOf(bytes, {}, 0)) std::abort();
  return 0;
}
