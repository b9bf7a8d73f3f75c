#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace selfshow {

// The BIOS keyboard buffer: a ring of 16 words of which 15 hold keys, each
// word the character in its low byte and the scan code in its high byte. An
// extended key has character 0; Ctrl-Break queues the all-zero word.
class KeyBuffer {
 public:
  static constexpr std::size_t kCapacity = 15;

  // False when the buffer is full: the key is lost (the BIOS would beep).
  bool push(std::uint16_t code);
  std::optional<std::uint16_t> pop();
  [[nodiscard]] std::optional<std::uint16_t> peek() const;
  [[nodiscard]] bool empty() const { return head_ == tail_; }
  [[nodiscard]] std::size_t size() const { return (tail_ + kSlots - head_) % kSlots; }
  void clear() { head_ = tail_; }

 private:
  static constexpr std::size_t kSlots = kCapacity + 1;
  std::array<std::uint16_t, kSlots> slots_{};
  std::size_t head_ = 0;
  std::size_t tail_ = 0;
};

[[nodiscard]] constexpr std::uint16_t keyCode(std::uint8_t scanCode, std::uint8_t character) {
  return static_cast<std::uint16_t>((scanCode << 8) | character);
}

}  // namespace selfshow
