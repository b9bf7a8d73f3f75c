#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace selfshow {

// Where the bytes for the terminal go when a buffer of them is full or
// flushed: the terminal itself, or a test's string.
class ByteSink {
 public:
  virtual void send(std::string_view bytes) = 0;

 protected:
  ByteSink() = default;
  ByteSink(const ByteSink&) = default;
  ByteSink& operator=(const ByteSink&) = default;
  ~ByteSink() = default;
};

// The bytes of a frame on their way to the terminal, gathered in a buffer of
// fixed size so that a frame of any size goes out in few large writes and
// nothing is allocated while the show runs.
class ByteOutput {
 public:
  explicit ByteOutput(ByteSink& sink) : sink_(sink) {}
  ByteOutput(const ByteOutput&) = delete;
  ByteOutput& operator=(const ByteOutput&) = delete;

  // Out of line: the encoders call these in many places, and the program
  // must stay small.
  void put(char c);
  void put(std::string_view text);
  // A literal's length is known here: no call to count it, in the many
  // places the encoders put one.
  template <std::size_t N>
  void put(const char (&text)[N]) {
    put(std::string_view(text, N - 1));
  }
  // In decimal, as escape sequences take their parameters.
  void number(unsigned value);
  void flush();
  // Every byte put so far, flushed or not.
  [[nodiscard]] std::size_t total() const { return sent_ + used_; }

 private:
  ByteSink& sink_;
  std::array<char, 16384> buffer_{};
  std::size_t used_ = 0;
  std::size_t sent_ = 0;
};

}  // namespace selfshow
