#pragma once

#include <string_view>

#include "effects/run_state.h"
#include "platform/services.h"

namespace selfshow {

// Code page 437 text: each ─ is byte C4h.
inline constexpr std::string_view badSizeMessage =
    "To be used by VELDRAN Only \xC4 Unacceptable File Size \xC4 File Corrupt";
inline constexpr std::string_view noVgaMessage = "This Program Requires VGA";
// Below the bad-size message, for the person a picture cut short on its way
// was sent to: the message alone would not tell them what to do.
inline constexpr std::string_view cutPictureNote = "this picture is incomplete: ask for it to be sent again";

// Sends palette entries 0 to 254 of `currentPalette` to DAC registers 0 to 254
// in one BIOS call. Register 255 is never loaded.
void uploadPalette(RunState& state, Platform& platform);

// The program's driver: admits the own file by its size, sets up and checks
// the display, loads the picture behind a black palette, fades it in, waits
// for a key, fades it out and returns to text mode. Every path ends in
// Platform::terminate.
class ShowSequence {
 public:
  explicit ShowSequence(Platform& platform);
  [[noreturn]] void run();

 private:
  [[noreturn]] void refuse(std::string_view message, int exitCode, bool cut = false);
  void takeKey();

  Platform& platform_;
  RunState state_;
};

// The program: the show, from its first step to its exit.
[[noreturn]] void showPicture(Platform& platform);

}  // namespace selfshow
