/*
 * Queues key codes first in, first out: push advances only tail_, pop only head_.
 */
#include "platform/emulated/key_buffer.h"

namespace selfshow {

bool KeyBuffer::push(std::uint16_t code) {
  const std::size_t next = (tail_ + 1) % kSlots;
  // One slot stays unused, since tail_ catching up with head_ would read as empty.
  if (next == head_) return false;
  slots_[tail_] = code;
  tail_ = next;
  return true;
}

std::optional<std::uint16_t> KeyBuffer::pop() {
  if (empty()) return std::nullopt;
  const std::uint16_t code = slots_[head_];
  head_ = (head_ + 1) % kSlots;
  return code;
}

std::optional<std::uint16_t> KeyBuffer::peek() const {
  if (empty()) return std::nullopt;
  return slots_[head_];
}

}  // namespace selfshow
