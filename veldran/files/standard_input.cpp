/*
 * Gathers standard input in 64 KiB steps, growing the vector before each read and trimming it to
 * what arrived.
 */
#include "veldran/files/standard_input.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {

std::vector<std::uint8_t> readStandardInput(std::size_t maxBytes) {
  constexpr std::size_t kChunk = std::size_t{1} << 16;
  std::vector<std::uint8_t> bytes;
  for (;;) {
    const std::size_t at = bytes.size();
    bytes.resize(at + kChunk);
    const ssize_t got = ::read(STDIN_FILENO, bytes.data() + at, kChunk);
    // A signal interrupted the read before any data came: drop the unused room and try again.
    if (got < 0 && errno == EINTR) {
      bytes.resize(at);
      continue;
    }
    if (got < 0) failBadInput(std::string("cannot read standard input: ") + std::strerror(errno));
    bytes.resize(at + static_cast<std::size_t>(got));
    if (got == 0) return bytes;
    // Tested after each chunk, so the vector never holds more than maxBytes plus one chunk;
    // exactly maxBytes is accepted.
    if (bytes.size() > maxBytes) {
      failBadInput("standard input is over " + std::to_string(maxBytes >> 20) + " MiB, more than veldran reads");
    }
  }
}

}  // namespace selfshow::veldran
