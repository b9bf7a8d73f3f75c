#pragma once

#include "effects/run_state.h"
#include "platform/services.h"

namespace selfshow {

// How a fade sends each pass's palette to the display: the driver's upload.
using UploadPalette = void (*)(RunState& state, Platform& platform);

// Raises the picture out of black, one intensity level per pass: every byte
// of `currentPalette` climbs towards its value as read, never past 63. The
// pass that changes nothing still sounds, uploads and waits, so a palette of
// highest level M takes M + 1 passes. Sweeps the tone up from 250 Hz.
void fadeIn(RunState& state, Platform& platform, UploadPalette uploadPalette);

// Sinks the picture into black, one level per pass, with no upper bound: a
// byte above 63 counts down from its own value. Sweeps the tone down from
// where `toneFrequency` stands.
void fadeOut(RunState& state, Platform& platform, UploadPalette uploadPalette);

// Where the falling sweep starts when no fade-in ran: one above the pitch the
// last fade-in pass would have had, so the sweep down mirrors the one after a
// fade-in: its last tone is 251 Hz, and `toneFrequency` is left at 250.
[[nodiscard]] std::uint16_t fallingSweepStart(std::span<const std::uint8_t, kPaletteBytes> palette);

}  // namespace selfshow
