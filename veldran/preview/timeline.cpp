/*
 * Turns a recorded run into text by walking the trace's events in their stored order and writing
 * one line for each event kind it knows. The trace says when a palette load happened, and the
 * recording's separate list of upload steps says what caused it, so the two are walked in
 * parallel. The exit line comes from the recording itself and closes the text.
 */
#include "veldran/preview/timeline.h"

#include <cinttypes>
#include <cstdio>

#include "platform/emulated/pc.h"

namespace selfshow::veldran {

namespace {

// Show time in whole milliseconds, the unit of every wait in the show; a
// finer time keeps its microseconds.
std::string showTime(std::int64_t atUs) {
  char text[32];
  if (atUs % 1000 == 0) {
    std::snprintf(text, sizeof text, "%" PRId64, atUs / 1000);
  } else {
    // The remainder is padded to three digits, so 1005 µs reads 1.005 and not 1.5.
    std::snprintf(text, sizeof text, "%" PRId64 ".%03" PRId64, atUs / 1000, atUs % 1000);
  }
  return text;
}

// A request that was not taken still gets its line, marked as refused.
std::string modeText(const trace::ModeRequest& request) {
  std::string text = request.mode == kVgaMode ? "mode 13h" : "mode " + std::to_string(request.mode);
  return request.taken ? text : text + " refused";
}

std::string uploadText(const UploadStep& step) {
  std::string text = "upload";
  if (step.kind == UploadStep::Kind::FadeIn) text += " fade-in pass " + std::to_string(step.pass);
  if (step.kind == UploadStep::Kind::FadeOut) text += " fade-out pass " + std::to_string(step.pass);
  return text + " max " + std::to_string(step.highestSent);
}

std::string speakerText(const SpeakerOutput& output) {
  if (!output.sounding) return "silence";
  char text[32];
  std::snprintf(text, sizeof text, "tone %.2f", output.frequencyHz());
  return text;
}

}  // namespace

std::string timelineText(const ShowRecording& recording) {
  std::string text;
  const auto line = [&text](std::int64_t atUs, const std::string& event) {
    text += showTime(atUs) + ' ' + event + '\n';
  };
  // Index of the next entry in recording.uploads, which pairs with the DacUpload events by
  // position alone.
  std::size_t upload = 0;
  for (const auto& event : recording.trace.events) {
    if (const auto* mode = std::get_if<trace::ModeRequest>(&event)) {
      line(mode->atUs, modeText(*mode));
    } else if (const auto* load = std::get_if<trace::DacUpload>(&event)) {
      // The index advances even for the mode defaults, which print nothing; skipping it there
      // would shift every later label by one. A list shorter than the trace's loads throws
      // std::out_of_range here.
      const UploadStep& step = recording.uploads.at(upload++);
      if (step.kind != UploadStep::Kind::ModeDefaults) line(load->atUs, uploadText(step));
    } else if (const auto* speaker = std::get_if<trace::Speaker>(&event)) {
      line(speaker->atUs, speakerText(speaker->output));
    } else if (const auto* input = std::get_if<trace::InputDelivered>(&event)) {
      line(input->atUs, "key");
    }
  }
  line(recording.endUs, "exit " + std::to_string(recording.trace.exitCode));
  return text;
}

}  // namespace selfshow::veldran
