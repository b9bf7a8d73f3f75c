// What a terminal sends the show, read as the terminal host reads it: the
// answers to its question until the device attributes end them, the drawing
// chosen from them, and every byte after that through the key reader. Then
// the bytes once more inside a device-attributes answer of any length: an
// answer must never reach the keys as one.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "hosts/terminal/drawing_choice.h"
#include "hosts/terminal/key_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace selfshow;
  TerminalAnswers answers;
  std::size_t at = 0;
  while (at < size && !answers.complete()) answers.take(data[at++]);
  (void)chooseDrawing(answers, "", "xterm-256color");

  KeyParser keys;
  for (; at < size; ++at) (void)keys.take(data[at]);
  (void)keys.expire();

  // "CSI ? parameters c", the parameters the input's bytes taken to '0' to ';'.
  KeyParser answerReader;
  std::string answer = "\x1b[?";
  for (std::size_t i = 0; i < size; ++i) answer += static_cast<char>('0' + data[i] % 12);
  answer += 'c';
  for (const char c : answer) {
    if (answerReader.take(static_cast<std::uint8_t>(c)).kind == TerminalKey::Kind::Key) std::abort();
  }
  TerminalAnswers whole;
  for (const char c : answer) whole.take(static_cast<std::uint8_t>(c));
  if (!whole.complete()) std::abort();
  return 0;
}
