#pragma once

#include <cstdint>
#include <string_view>

namespace selfshow {

// A terminal as the show writes to it: through a file description of its
// own that never blocks, so that a terminal that stops taking what it is
// sent (a terminal program or link stopped, the console's Scroll Lock) holds
// the show only as long as the show lets it, and the description the shell
// shares is left as it was. Anything that is not a terminal, or a terminal
// that cannot be opened again, is written to as it is, and holds a write as
// long as it takes nothing.
class TerminalOutput {
 public:
  explicit TerminalOutput(int fd);
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;
  ~TerminalOutput();

  enum class Outcome : std::uint8_t {
    Written,  // every byte was taken
    Stalled,  // the terminal took none for `stallUs`, and the rest is not sent
    Gone,     // the terminal can no longer be written to
  };
  [[nodiscard]] Outcome write(std::string_view bytes, std::int64_t stallUs) const;

 private:
  int fd_;
  bool own_ = false;
};

}  // namespace selfshow
