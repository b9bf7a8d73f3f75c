#pragma once

#include <cstdint>

namespace selfshow {

// The 8253/8254 timer's input clock. Every pitch and every tick count in the
// program derives from this one number.
inline constexpr std::uint32_t kPitClockHz = 1193181;

inline constexpr std::uint16_t kPitChannel0Port = 0x40;
inline constexpr std::uint16_t kPitChannel2Port = 0x42;
inline constexpr std::uint16_t kPitControlPort = 0x43;
inline constexpr std::uint16_t kSystemControlPort = 0x61;

}  // namespace selfshow
