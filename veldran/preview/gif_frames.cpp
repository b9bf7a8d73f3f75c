/*
 * Replays a trace's events in order to find what the display showed at chosen moments. A cursor
 * that only moves forward keeps pointers to the latest colour registers and the latest pixels;
 * each frame copies those two pointers, so no pixels are copied and the trace must outlive the
 * frames.
 */
#include "veldran/preview/gif_frames.h"

#include "veldran/show_run/show_recording.h"

namespace selfshow::veldran {

namespace {

// What is on the display while the trace is read in order.
class DisplayState {
 public:
  explicit DisplayState(const Trace& trace) : events_(trace.events) {}

  // Takes in every event up to and including `untilUs`.
  void advanceTo(std::int64_t untilUs) {
    while (next_ < events_.size() && eventTimeUs(events_[next_]) <= untilUs) {
      take(events_[next_++]);
    }
  }
  void advanceToEnd() {
    while (next_ < events_.size()) take(events_[next_++]);
  }
  // Takes in the events before the first of kind `Event`; false if none.
  template <typename Event>
  bool advanceToFirst() {
    while (next_ < events_.size() && !std::holds_alternative<Event>(events_[next_])) take(events_[next_++]);
    return next_ < events_.size();
  }

  [[nodiscard]] GifFrame frame(int delayCs) const { return {registers_, pixels_, delayCs}; }

 private:
  void take(const TraceEvent& event) {
    if (const auto* load = std::get_if<trace::DacUpload>(&event)) registers_ = &load->registers;
    if (const auto* write = std::get_if<trace::FrameWrite>(&event)) pixels_ = &write->pixels;
  }

  // Before the first mode switch nothing is shown: black.
  static constexpr std::array<DacColor, Dac::kRegisters> kBlack{};
  // Static, like kBlack, because a frame can still point here after its DisplayState is gone.
  static inline const std::vector<std::uint8_t> kBlank = std::vector<std::uint8_t>(kScreenPixels, 0);

  const std::vector<TraceEvent>& events_;
  std::size_t next_ = 0;
  const std::array<DacColor, Dac::kRegisters>* registers_ = &kBlack;
  const std::vector<std::uint8_t>* pixels_ = &kBlank;
};

bool looksTheSame(const GifFrame& a, const GifFrame& b) {
  // Equal pointers settle it without comparing contents when nothing was uploaded or written
  // between two samples.
  return (a.registers == b.registers || *a.registers == *b.registers) &&
         (a.pixels == b.pixels || *a.pixels == *b.pixels);
}

}  // namespace

std::vector<GifFrame> sampleFrames(const Trace& trace, std::int64_t endUs) {
  // Rounds up: 45,000 µs gives (45,000 + 19,999) / 20,000 = 3 frames, and 0 µs still gives one.
  const std::int64_t count = std::max<std::int64_t>(1, (endUs + kFrameUs - 1) / kFrameUs);
  DisplayState display(trace);
  std::vector<GifFrame> frames;
  for (std::int64_t i = 0; i < count; ++i) {
    if (i + 1 < count) {
      display.advanceTo(i * kFrameUs);
    } else {
      // For 45,000 µs the last sample would fall at 40,000, and stopping there would lose the
      // events after it.
      display.advanceToEnd();
    }
    const GifFrame frame = display.frame(kFrameCs);
    // Each sample adds 2, so a merged delay stops at 65,534; the next equal sample starts a new
    // frame.
    if (!frames.empty() && looksTheSame(frames.back(), frame) && frames.back().delayCs + kFrameCs <= kMaxDelayCs) {
      frames.back().delayCs += kFrameCs;
    } else {
      frames.push_back(frame);
    }
  }
  return frames;
}

std::optional<GifFrame> heldFrame(const Trace& trace, int delayCs) {
  DisplayState display(trace);
  if (!display.advanceToFirst<trace::KeyWait>()) return std::nullopt;
  return display.frame(delayCs);
}

}  // namespace selfshow::veldran
