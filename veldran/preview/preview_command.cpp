/*
 * Carries out the preview command: the option table fills Options, the file is read as a picture,
 * its show is recorded once, and the GIF, the WAV and the timeline are all made from that one
 * recording. The GIF and the WAV are complete in memory before either is written, so an encoding
 * error leaves neither behind. Usage errors and a show's refusal are reported before any rendering
 * starts.
 */
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/timer_ports.h"
#include "veldran/commands/command_line.h"
#include "veldran/commands/commands.h"
#include "veldran/files/atomic_writer.h"
#include "veldran/kinds/self_showing_file.h"
#include "veldran/preview/gif_frames.h"
#include "veldran/preview/gif_writer.h"
#include "veldran/preview/sound_track.h"
#include "veldran/preview/timeline.h"
#include "veldran/preview/wav_writer.h"
#include "veldran/show_run/show_recording.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::string_view kAbout = R"(Runs the show in FILE (a self-showing picture of any kind, as veldran make
writes it) on a virtual clock and writes down what a person would see and
hear. The show's own code runs; a file that is not a picture is refused.
)";

// Above this much show time the rendering takes long enough to report on.
constexpr std::int64_t kQuietUs = 5'000'000;
// What a preview may cost: the longest show (two fades of 61 passes at the
// longest step, and the hold) stays under 100 s of sound, a WAV under 10 MB;
// the largest frames, some 120 of them for such fades, under 50 MB of GIF
// and a few seconds of encoding.
constexpr std::int64_t kLongestMs = 60'000;
// The help text, the listed choices and the range check of --scale all take their limit from here.
// At 4 a frame is 1280×960 pixels.
constexpr int kLargestScale = 4;
// How long the poster frame stays before the show plays.
constexpr int kPosterCs = 100;

// Put together at run time so that the limits and rates it names are the constants the code uses.
// Only the first paragraph goes through wrapped; the timeline table is appended as it stands,
// because its columns depend on its own line breaks.
std::string notes() {
  return "\n" +
         wrapped("MS is a whole number of milliseconds from 0 to " + std::to_string(kLongestMs) +
                 ", N a whole number from 1 to " + std::to_string(kLargestScale) +
                 ". Give at least one of -o, --wav and --timeline. Each output is written whole or not at all. The "
                 "WAV file is mono, 16-bit, at " +
                 std::to_string(kSoundTrackRate) + " samples a second.") +
         R"(

The timeline: one line per event, `T_MS EVENT ...`, T_MS the show time in ms:
  mode 13h                     the switch to 320x200 in 256 colours (the BIOS
                               loads its own colours with it)
  upload [fade-in pass N | fade-out pass N] max V
                               palette entries 0 to 254 go to the DAC; N counts
                               the passes of a fade from 1; V is the highest
                               byte sent (the DAC keeps its low 6 bits, so a
                               byte above 63 shows as V modulo 64)
  tone HZ                      the speaker sounds )" +
         std::to_string(kPitClockHz) + R"( / divisor Hz (to 0.01)
  silence                      the speaker stops
  key                          the key is pressed
  mode 3                       the switch back to 80x25 text
  exit CODE                    the show ends with exit code CODE
)";
}

// With a largest scale of 4 this gives "1 2 3 4 native": each number brings the space after it.
std::string scaleChoices() {
  std::string choices;
  for (int scale = 1; scale <= kLargestScale; ++scale) choices += std::to_string(scale) + " ";
  return choices + "native";
}

// Filled by the functions in kPreviewOptionList; the operands come from CommandLine. A gif or wav
// without a value means that output is not made.
struct Options : CommandLine {
  std::optional<std::filesystem::path> gif;
  std::optional<std::filesystem::path> wav;
  bool timeline = false;
  KeyTiming key;
  FrameSize frameSize;
  bool poster = true;
  Overwrite overwrite = Overwrite::refuse;
};

// Read from a fresh KeyTiming, so the help names the same hold that a run without --hold gets.
std::string defaultHold() { return std::to_string(KeyTiming{}.holdMs); }

// Shared by --key-at and --hold, so that both have the same range.
std::int64_t milliseconds(const OptionSpec& spec, const std::string& value) {
  return wholeNumber(spec, value, 0, kLongestMs, "milliseconds");
}

// Each entry pairs an option's help with the function that stores its value in Options. Options
// may come in any order, so rules that involve more than one of them wait for checkOutputs.
constexpr Option<Options> kPreviewOptionList[] = {
    {{"-o", "OUT.gif",
      "the display as an animated GIF, sampled 50 times a second\n(every 20 ms of show time), each frame in the "
      "colours the\nDAC held at that moment; the last frame shows the display as\nthe show left it (black after a "
      "fade-out); it loops",
      "--output", nullptr, true},
     [](Options& o, const OptionSpec& spec, const std::string& value) {
       requireExtension(value, spec, ".gif", "a GIF");
       o.gif = value;
     }},
    {{"--wav", "OUT.wav", "the speaker as a WAV file (below)", {}, nullptr, true},
     [](Options& o, const OptionSpec& spec, const std::string& value) {
       requireExtension(value, spec, ".wav", "a WAV file");
       o.wav = value;
     }},
    {{"--timeline", "", "the show's events on standard output (below)"},
     [](Options& o, const OptionSpec&, const std::string&) { o.timeline = true; }},
    {{"--key-at", "MS",
      "the key is pressed MS ms into the show (default: when the\npicture has been up for the hold). A key pressed "
      "before the\nshow waits for it stays in the keyboard buffer, and the wait\nends as soon as it begins, as on the "
      "real machine: the\nfade-out follows the fade-in at once"},
     [](Options& o, const OptionSpec& spec, const std::string& value) { o.key.keyAtMs = milliseconds(spec, value); }},
    {{"--hold",
      "MS",
      "the longest the picture stays up waiting for the key: a key\npressed later than that comes MS ms after the wait "
      "began",
      {},
      nullptr,
      false,
      defaultHold},
     [](Options& o, const OptionSpec& spec, const std::string& value) { o.key.holdMs = milliseconds(spec, value); }},
    {{"--scale",
      "N|native",
      "frames of 320N×240N, the screen in its 4:3 shape as a\ndisplay shows it (default 2: 640×480);\nnative: "
      "320×200, each screen pixel one GIF pixel",
      {},
      scaleChoices},
     [](Options& o, const OptionSpec& spec, const std::string& value) {
       // The word is compared first, since any other value must be a number. A value of 3 gives
       // 960×720.
       o.frameSize = value == "native"
                         ? FrameSize::native()
                         : FrameSize::fourThirds(static_cast<int>(wholeNumber(spec, value, 1, kLargestScale, "")));
     }},
    {{"--no-poster", "",
      "no poster frame: the GIF starts black, as the show does (and\nso do thumbnails of it). Without it the first "
      "frame is the\n"
      "picture as the show holds it for the key, for one second,\nbefore the show plays from black"},
     [](Options& o, const OptionSpec&, const std::string&) { o.poster = false; }},
    {{"--force", "", "replace outputs that exist"},
     [](Options& o, const OptionSpec&, const std::string&) { o.overwrite = Overwrite::allow; }},
};
constexpr OptionGroup<Options> kPreviewOptions[] = {{"Options", kPreviewOptionList}};

// Holds the rules that need the whole command line: at least one output, and no two files under
// one name.
void checkOutputs(const Options& options, const std::filesystem::path& file) {
  if (!options.gif && !options.wav && !options.timeline) {
    failUsage("preview needs -o OUT.gif, --wav OUT.wav or --timeline; see veldran preview --help");
  }
  // Normalizing works on the text of the paths alone, without the disk, so out/../a and a count as
  // the same name.
  if (options.gif && options.wav && options.wav->lexically_normal() == options.gif->lexically_normal()) {
    failUsage("-o and --wav name the same file, " + inQuotes(*options.gif) + "; give each its own");
  }
  if (options.gif) checkOutputPath(*options.gif, {file}, options.overwrite);
  if (options.wav) checkOutputPath(*options.wav, {file}, options.overwrite);
}

// One line on standard error, rewritten in place on a terminal.
class Progress {
 public:
  // A show of 5 s or less prints nothing: shown_ silences the constructor, frameDone and the
  // destructor alike.
  Progress(std::int64_t showUs, std::size_t frames)
      : shown_(showUs > kQuietUs), terminal_(::isatty(STDERR_FILENO) == 1), frames_(frames) {
    if (!shown_) return;
    char text[96];
    std::snprintf(text, sizeof text, "veldran: rendering %.1f s of show as %zu GIF frames", double(showUs) / 1e6,
                  frames);
    head_ = text;
    // Off a terminal the line ends here and frameDone adds nothing, so a log gets a single line.
    // On a terminal it stays open for the percentages, and the destructor ends it.
    std::fputs((head_ + (terminal_ ? "" : "\n")).c_str(), stderr);
  }
  // A copy would end the terminal line a second time when it is destroyed.
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  // Runs as well when encoding throws and the stack unwinds, so later text starts on a fresh line.
  ~Progress() {
    if (shown_ && terminal_) std::fputs("\n", stderr);
  }

  void frameDone(std::size_t done) {
    if (!shown_ || !terminal_) return;
    // The division drops the fraction: of 250 frames, the first two give 0 and the third gives 1.
    // Only a changed percentage is printed, which spares the terminal a write for every frame.
    // There is no division by zero, as a finished frame means frames_ is at least 1.
    const std::size_t percent = done * 100 / frames_;
    if (percent == percent_) return;
    percent_ = percent;
    // The carriage return goes back to the start of the line, and the whole text is written over
    // the old one. The percentage only grows, so nothing of a longer line is left over.
    std::fprintf(stderr, "\r%s: %zu%%", head_.c_str(), percent);
  }

 private:
  bool shown_;
  bool terminal_;
  std::size_t frames_;
  std::size_t percent_ = 0;
  std::string head_;
};

// Makes one line of the console text, to be quoted in an error message. A run of line ends becomes
// one space, with none at the start, and trailing spaces are cut: "Not shown.\r\nPress a key\r\n"
// becomes "Not shown. Press a key".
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
  const std::filesystem::path file = options.operands.front();
  // Only a picture is run: anything else is refused before the show sees it.
  const SelfShowingFile picture = readSelfShowingFile(file);
  // Comes before the recording, so that a wrong set of outputs costs no run of the show.
  checkOutputs(options, file);

  // Kept in a variable so that it lasts through recordShow, which is handed only its path.
  const ShowableFile ownFile(file, picture);
  const ShowRecording recording = recordShow(ownFile.path(), options.key);
  if (recording.refused()) {
    failBadInput(inQuotes(file) + ": the show refuses it: \"" + refusalText(recording.trace) +
                 "\"; make a self-showing file with veldran make");
  }

  std::vector<std::uint8_t> gif;
  if (options.gif) {
    // The frames point into recording.trace, so the recording has to stay alive and unchanged
    // until encodeGif returns.
    std::vector<GifFrame> frames = sampleFrames(recording.trace, recording.endUs);
    if (options.poster) {
      // A run that never waited for the key has no held frame, and its GIF then starts with the
      // first sample. The poster adds its second to the GIF only; the WAV and the timeline keep to
      // show time.
      if (const auto poster = heldFrame(recording.trace, kPosterCs)) frames.insert(frames.begin(), *poster);
    }
    // Made once the poster is in, so that the count covers every frame and the percentage ends at
    // 100.
    Progress progress(recording.endUs, frames.size());
    gif = encodeGif(frames, options.frameSize, [&progress](std::size_t done) { progress.frameDone(done); });
  }
  std::vector<std::uint8_t> wav;
  if (options.wav) wav = wavFileBytes(speakerSamples(recording.trace, recording.endUs), kSoundTrackRate);

  if (options.gif) writeFileAtomically(*options.gif, {gif}, options.overwrite, kDataFileMode);
  if (options.wav) writeFileAtomically(*options.wav, {wav}, options.overwrite, kDataFileMode);
  // Progress goes to standard error, so this text can be piped without it getting mixed in.
  if (options.timeline) std::fputs(timelineText(recording).c_str(), stdout);
  return kExitOk;
}

}  // namespace

const Command kPreviewCommand{
    "preview", "preview FILE [-o OUT.gif] [options]", "the show as an animated GIF (and its sound)", kAbout, notes,
    {1, 1},    optionsOf<Options, kPreviewOptions>,   runWith<Options, kPreviewOptions, preview>};

}  // namespace selfshow::veldran
