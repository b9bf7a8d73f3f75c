#include "veldran/preview/preview_command.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "veldran/commands/command_line.h"
#include "veldran/files/atomic_writer.h"
#include "veldran/kinds/self_showing_file.h"
#include "veldran/preview/gif_frames.h"
#include "veldran/preview/gif_writer.h"
#include "veldran/preview/show_recording.h"
#include "veldran/preview/sound_track.h"
#include "veldran/preview/timeline.h"
#include "veldran/preview/wav_writer.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::string_view kHelp =
    R"(usage: veldran preview FILE -o OUT.gif [--wav OUT.wav] [--timeline] [--key-at MS] [--hold MS]
                       [--scale N|native] [--force]

Runs the show in FILE (a self-showing picture of any kind, as veldran make
writes it) on a virtual clock and writes down what a person would see and
hear. The show's own code runs; a file that is not a picture is refused.

  -o OUT.gif     the display as an animated GIF, sampled 50 times a second
                 (every 20 ms of show time), each frame in the colours the
                 DAC held at that moment; the last frame shows the display as
                 the show left it (black after a fade-out); it loops
  --wav OUT.wav  the speaker as a mono 16-bit 48 kHz WAV file
  --timeline     the show's events on standard output (below)
  --key-at MS    the key is pressed MS ms into the show (default: when the
                 picture has been up for the hold). A key pressed before the
                 show waits for it stays in the keyboard buffer, and the wait
                 ends as soon as it begins, as on the real machine: the
                 fade-out follows the fade-in at once
  --hold MS      the longest the picture stays up waiting for the key
                 (default 2000): a key pressed later than that comes MS ms
                 after the wait began
  --scale N      frames of 320N×240N, the screen in its 4:3 shape as a
                 display shows it (default 2: 640×480), N from 1 to 8;
                 native: 320×200, each screen pixel one GIF pixel
  --force        replace outputs that exist
  MS is a whole number of milliseconds from 0 to 600000. Each output is
  written whole or not at all.

The timeline: one line per event, `T_MS EVENT ...`, T_MS the show time in ms:
  mode 13h                     the switch to 320x200 in 256 colours (the BIOS
                               loads its own colours with it)
  upload [fade-in pass N | fade-out pass N] max V
                               palette entries 0 to 254 go to the DAC; N counts
                               the passes of a fade from 1; V is the highest
                               byte sent (the DAC keeps its low 6 bits, so a
                               byte above 63 shows as V modulo 64)
  tone HZ                      the speaker sounds 1193181 / divisor Hz (to 0.01)
  silence                      the speaker stops
  key                          the key is pressed
  mode 3                       the switch back to 80x25 text
  exit CODE                    the show ends with exit code CODE
)";

// Above this much show time the rendering takes long enough to report on.
constexpr std::int64_t kQuietUs = 5'000'000;
constexpr std::int64_t kLongestMs = 600'000;

struct Options {
  std::string file;
  std::string gif;
  std::optional<std::string> wav;
  bool timeline = false;
  KeyTiming key;
  FrameSize frameSize;
  Overwrite overwrite = Overwrite::refuse;
};

constexpr int kLargestScale = 8;

FrameSize frameSizeOption(const std::string& text) {
  if (text == "native") return FrameSize::native();
  int scale = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), scale);
  if (error != std::errc{} || end != text.data() + text.size() || scale < 1 || scale > kLargestScale) {
    failBadInput("--scale takes a whole number from 1 to " + std::to_string(kLargestScale) + ", or native, not \"" +
                 text + "\"");
  }
  return FrameSize::fourThirds(scale);
}

std::int64_t parseMs(std::string_view option, std::string_view text) {
  std::int64_t value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < 0 || value > kLongestMs) {
    failBadInput(std::string(option) + " takes a whole number of milliseconds from 0 to " + std::to_string(kLongestMs) +
                 ", not \"" + std::string(text) + "\"");
  }
  return value;
}

constexpr OptionSpec kPreviewOptions[] = {
    {"-o", true, "--output"}, {"--wav", true},   {"--timeline"}, {"--key-at", true},
    {"--hold", true},         {"--scale", true}, {"--force"},
};

// Returns nothing when the command line asks for the help.
std::optional<Options> parseOptions(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  const Arguments args("preview", words, {kPreviewOptions}, 1);
  if (args.wantsHelp()) return std::nullopt;
  Options options;
  options.file = args.operand(0);
  options.gif = args.required("-o");
  options.wav = args.value("--wav");
  options.timeline = args.has("--timeline");
  options.overwrite = args.has("--force") ? Overwrite::allow : Overwrite::refuse;
  if (const auto ms = args.value("--key-at")) options.key.keyAtMs = parseMs("--key-at", *ms);
  if (const auto ms = args.value("--hold")) options.key.holdMs = parseMs("--hold", *ms);
  if (const auto scale = args.value("--scale")) options.frameSize = frameSizeOption(*scale);
  return options;
}

void checkOutputs(const Options& options) {
  checkOutputPath(options.gif, {options.file}, options.overwrite);
  if (options.wav) {
    checkOutputPath(*options.wav, {options.file}, options.overwrite);
    if (std::filesystem::path(*options.wav).lexically_normal() ==
        std::filesystem::path(options.gif).lexically_normal()) {
      failUsage("-o and --wav name the same file, " + options.gif + "; give each its own");
    }
  }
}

// One line on standard error, rewritten in place on a terminal.
class Progress {
 public:
  Progress(std::int64_t showUs, std::size_t frames)
      : shown_(showUs > kQuietUs), terminal_(::isatty(STDERR_FILENO) == 1), frames_(frames) {
    if (!shown_) return;
    char text[96];
    std::snprintf(text, sizeof text, "veldran: rendering %.1f s of show as %zu GIF frames", double(showUs) / 1e6,
                  frames);
    head_ = text;
    std::fputs((head_ + (terminal_ ? "" : "\n")).c_str(), stderr);
  }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  ~Progress() {
    if (shown_ && terminal_) std::fputs("\n", stderr);
  }

  void frameDone(std::size_t done) {
    if (!shown_ || !terminal_) return;
    const std::size_t percent = done * 100 / frames_;
    if (percent == percent_) return;
    percent_ = percent;
    std::fprintf(stderr, "\r%s: %zu%%", head_.c_str(), percent);
  }

 private:
  bool shown_;
  bool terminal_;
  std::size_t frames_;
  std::size_t percent_ = 0;
  std::string head_;
};

std::string refusalText(const Trace& trace) {
  std::string text;
  for (const char c : trace.consoleText()) {
    if (c == '\n' || c == '\r') {
      if (!text.empty() && text.back() != ' ') text += ' ';
    } else {
      text += c;
    }
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int preview(const Options& options) {
  // Only a picture is run: anything else is refused before the show sees it.
  const SelfShowingFile picture = readSelfShowingFile(options.file);
  checkOutputs(options);

  const ShowableFile ownFile(options.file, picture);
  const ShowRecording recording = recordShow(ownFile.path(), picture.block, options.key);
  if (recording.refused()) {
    failBadInput(options.file + ": the show refuses it: \"" + refusalText(recording.trace) +
                 "\"; make a self-showing file with veldran make");
  }

  const std::vector<GifFrame> frames = sampleFrames(recording.trace, recording.endUs);
  std::vector<std::uint8_t> gif;
  {
    Progress progress(recording.endUs, frames.size());
    gif = encodeGif(frames, options.frameSize, [&progress](std::size_t done) { progress.frameDone(done); });
  }
  std::vector<std::uint8_t> wav;
  if (options.wav) wav = wavFileBytes(speakerSamples(recording.trace, recording.endUs), kSoundTrackRate);

  writeFileAtomically(options.gif, {gif}, options.overwrite, kDataFileMode);
  if (options.wav) writeFileAtomically(*options.wav, {wav}, options.overwrite, kDataFileMode);
  if (options.timeline) std::fputs(timelineText(recording).c_str(), stdout);
  return kExitOk;
}

}  // namespace

int previewCommand(int argc, char** argv) {
  try {
    const auto options = parseOptions(argc, argv);
    if (!options) {
      std::fputs(kHelp.data(), stdout);
      return kExitOk;
    }
    return preview(*options);
  } catch (const VeldranError& error) {
    reportError(error.what());
    return error.exitCode();
  } catch (const std::exception& error) {
    reportError(std::string("preview failed: ") + error.what());
    return kExitBadInput;
  }
}

}  // namespace selfshow::veldran
