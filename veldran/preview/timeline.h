#pragma once

#include <string>

#include "veldran/show_run/show_recording.h"

namespace selfshow::veldran {

// The run as text, one line per event in show time: `T_MS EVENT ...`, with
// EVENT one of
//   mode 13h | mode 3                              a switch of the display mode
//   upload [fade-in pass N | fade-out pass N] max V
//                                                  a DAC load of palette entries
//                                                  0 to 254; V the highest byte sent
//   tone HZ                                        the speaker sounds HZ, to 0.01 Hz
//   silence                                        the speaker stops
//   key                                            the key is pressed
//   exit CODE                                      the run ends
// The BIOS's own colours at the switch to mode 13h are part of `mode 13h`.
[[nodiscard]] std::string timelineText(const ShowRecording& recording);

}  // namespace selfshow::veldran
