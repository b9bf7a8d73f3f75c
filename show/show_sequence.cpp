#include "show/show_sequence.h"

#include <algorithm>

#include "effects/palette_fades.h"
#include "picture/block_reads.h"

namespace selfshow {

void uploadPalette(RunState& state, Platform& platform) {
  platform.loadDacBlock(state.registers, 0, kUnshownEntry, state.currentPaletteAddress);
}

ShowSequence::ShowSequence(Platform& platform) : platform_(platform), state_(platform) {}

void ShowSequence::run() {
  platform_.openFile(state_.ownFile, platform_.ownProgramPath());
  const std::int64_t fileSize = platform_.fileLength(state_.ownFile);
  const bool cut = cutShort(fileSize, platform_.wholeProgramBytes(state_.ownFile, state_.scratchArea));
  const auto leading = leadingPartLength(fileSize);
  if (cut || !leading) refuse(badSizeMessage, kExitBadSize, cut);
  readLeadingPart(platform_, state_.ownFile, state_.scratchArea, *leading);

  // The mode switch clears video memory, so the image is read after it.
  platform_.setVideoMode(state_.registers, kVgaMode);
  if (platform_.getVideoMode(state_.registers) != kVgaMode) refuse(noVgaMessage, kExitNoVga);

  // The picture loads unseen behind a black palette.
  std::fill(state_.currentPalette.begin(), state_.currentPalette.end(), std::uint8_t{0});
  uploadPalette(state_, platform_);
  readBlockPalette(platform_, state_.ownFile, state_.currentPalette);
  readImage(platform_, state_.ownFile);
  readTrailer(platform_, state_.ownFile, state_.trailer);
  platform_.closeFile(state_.ownFile);

  if (state_.trailer.fadeInFlag != 0) {
    fadeIn(state_, platform_, uploadPalette);
  } else {
    state_.toneFrequency = fallingSweepStart(state_.currentPalette);
  }
  uploadPalette(state_, platform_);
  takeKey();
  if (state_.trailer.fadeOutFlag != 0) fadeOut(state_, platform_, uploadPalette);
  platform_.restoreTextMode(state_.registers);
  platform_.terminate(kExitShown);
}

// The display is left as the mode request left it, and the file open.
// A picture cut short says so to its receiver, where the console takes it.
void ShowSequence::refuse(std::string_view message, int exitCode, bool cut) {
  platform_.writeConsoleLine("");
  platform_.writeConsoleLine(message);
  if (cut) platform_.writeReceiverNote(cutPictureNote);
  platform_.terminate(exitCode);
}

// An extended key comes as two characters and is taken whole; of keys typed
// ahead, the first two are taken.
void ShowSequence::takeKey() {
  (void)platform_.waitForKey();
  if (platform_.keyWaiting()) (void)platform_.waitForKey();
}

void showPicture(Platform& platform) { ShowSequence(platform).run(); }

}  // namespace selfshow
