#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "hosts/shared/host_loop.h"
#include "hosts/shared/key_typing.h"
#include "hosts/shared/text_screen.h"
#include "hosts/sound/speaker_sound.h"
#include "hosts/web/own_file_reader.h"
#include "hosts/web/page.h"
#include "platform/far_pointer.h"
#include "platform/program_mark.h"

namespace selfshow {

// The show on a web page: a canvas for the screen (the picture, and the text
// screen drawn from its cells), WebAudio for the speaker, the page's key
// events (and its taps and clicks, as Enter) for the keyboard, around the
// hosts' one loop. Every wait awaits the
// browser, so the page stays alive while the show runs.
class WebHost final : public HostLoop {
 public:
  // The path the show opens its own file by, followed by a NUL.
  static constexpr std::string_view kOwnFilePath = "/selfshow.html";

  // The show's own file is `ownFile`, read as it stands (page_files.cpp);
  // `sampleRate` 0: the page plays no sound.
  WebHost(const OwnFileDecoding& ownFile, int sampleRate);

  std::int64_t nowUs() override;
  bool takeVideoMode(std::uint8_t mode) override;
  void speakerChanged(SpeakerOutput output, std::int64_t atUs) override;
  void writeConsole(std::string_view text) override;
  std::string_view ownProgramPath() override { return kOwnFilePath; }
  // The page's own file carries the program's mark in front of its block,
  // as the other kinds carry their program.
  std::int64_t ownProgramBytes() override { return static_cast<std::int64_t>(programMark("html").size()); }

  // The run has ended: its last screen (whose last lines no wait followed)
  // stays on the page, and the speaker's sound plays out to silence.
  void finish(const Pc& pc);

  OwnFileReader& ownFile() { return ownFile_; }

 private:
  void takeInput(Pc& pc) override;
  void present(const Pc& pc) override;
  // The page shows a frame only when the show yields to it, so frames
  // between refreshes would be lost.
  [[nodiscard]] std::int64_t refreshIntervalUs() const override;
  void sleepUntil(Pc& pc, std::int64_t untilUs, bool inputEnds) override;
  std::int64_t tendSound(std::int64_t nowUs) override;

  // A canvas of another size is a screen to draw again.
  void noteResize();
  // Renders the speaker's sound up to `untilUs` and hands it to the page.
  void feedSpeaker(std::int64_t untilUs);

  OwnFileReader ownFile_;
  std::optional<SpeakerSound> sound_;
  std::array<float, 1024> samples_{};
  std::array<std::uint32_t, kScreenPixels> rgba_{};  // the frame as the canvas takes it
  std::uint8_t videoMode_ = kTextMode;
  TextScreen text_;
  bool textChanged_ = true;
  page::KeyPressText keyText_;
  page::Size shown_;  // the canvas size of the last present
  KeyTyping typing_;
};

}  // namespace selfshow
