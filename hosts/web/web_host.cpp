#include "hosts/web/web_host.h"

#include <algorithm>
#include <bit>
#include <optional>

#include "hosts/shared/frame_conversion.h"
#include "hosts/shared/screen_geometry.h"
#include "hosts/web/page.h"
#include "platform/emulated/pc.h"

namespace selfshow {

namespace {

// While the page sounds, waits are cut to this, so the speaker's samples
// reach the audio thread in small steps, well inside its lead.
constexpr std::int64_t kSoundStepUs = 20'000;
// Browsers show at most one frame a display refresh; most displays refresh
// 60 times a second.
constexpr std::int64_t kRefreshIntervalUs = 16'667;
// Longer than the speaker's ramp to silence after its last change.
constexpr std::int64_t kSoundTailUs = 10'000;

// 0xAABBGGRR: the bytes R, G, B, A in memory, as a canvas takes them.
std::uint32_t canvasPixel(DacColor c) {
  static_assert(std::endian::native == std::endian::little);
  return 0xFF000000u | std::uint32_t{dacToRgb8(c.blue)} << 16 | std::uint32_t{dacToRgb8(c.green)} << 8 |
         dacToRgb8(c.red);
}

}  // namespace

WebHost::WebHost(const OwnFileDecoding& ownFile, int sampleRate) : ownFile_(ownFile) {
  if (sampleRate > 0) sound_.emplace(sampleRate, page::nowUs());
}

std::int64_t WebHost::nowUs() { return page::nowUs(); }

// The page hands over each press with the character it typed.
void WebHost::takeInput(Pc& pc) {
  while (const std::optional<BrowserKeyPress> press = page::nextKey(keyText_))
    typing_.press(pc, browserKeyEvent(*press));
  noteResize();
}

bool WebHost::takeVideoMode(std::uint8_t mode) {
  if (mode != kVgaMode && mode != kTextMode) return false;
  if (mode == kVgaMode && !page::hasScreen()) return false;  // nothing to show the picture on
  videoMode_ = mode;
  page::setVideoMode(mode);
  text_.clear(textColumns(mode));  // as the BIOS clears the screen, cursor home
  textChanged_ = true;
  markChanged();
  return true;
}

void WebHost::speakerChanged(SpeakerOutput output, std::int64_t atUs) {
  if (sound_) (void)sound_->push(output, atUs);
}

void WebHost::writeConsole(std::string_view text) {
  text_.write(text);
  textChanged_ = true;
  markChanged();
}

void WebHost::noteResize() {
  if (page::screenSize() != shown_) markChanged();
}

std::int64_t WebHost::refreshIntervalUs() const { return kRefreshIntervalUs; }

void WebHost::sleepUntil(Pc&, std::int64_t untilUs, bool inputEnds) {
  // A moment already past is a wait of 0, not one until input: the page takes
  // a negative wait for that.
  const double ms =
      untilUs == kNoDeadline ? -1.0 : static_cast<double>(std::max<std::int64_t>(untilUs - nowUs(), 0)) / 1000.0;
  page::wait(ms, inputEnds);
}

// While the page sounds, the speaker's samples go out in small steps.
std::int64_t WebHost::tendSound(std::int64_t nowUs) {
  feedSpeaker(nowUs);
  return sound_ ? nowUs + kSoundStepUs : kNoDeadline;
}

void WebHost::present(const Pc& pc) {
  shown_ = page::screenSize();
  if (textChanged_) page::setText(text_);
  textChanged_ = false;
  const ScreenGeometry geometry = fitPicture(shown_.width, shown_.height, 0);
  const PixelRect& r = geometry.picture;
  if (videoMode_ != kVgaMode) {
    page::presentText(r.x, r.y, r.width, r.height);
    return;
  }
  std::array<std::uint32_t, Dac::kRegisters> colors{};
  for (int i = 0; i < Dac::kRegisters; ++i) colors[static_cast<std::size_t>(i)] = canvasPixel(pc.dac.color(i));
  convertFrame(pc.memory.frameBuffer().first<kScreenPixels>(), colors, rgba_, kScreenWidth);
  page::presentPicture(rgba_, static_cast<int>(kScreenWidth), r.x, r.y, r.width, r.height);
}

void WebHost::finish(const Pc& pc) {
  noteResize();
  presentPending(pc);
  // No change comes after the end: the rest of the sound can be rendered ahead.
  feedSpeaker(nowUs() + kSoundTailUs);
}

void WebHost::feedSpeaker(std::int64_t untilUs) {
  if (!sound_) return;
  const std::int64_t rate = sound_->sampleRate();
  for (;;) {
    const std::int64_t due = (untilUs - sound_->nextSampleUs()) * rate / 1'000'000;
    if (due <= 0) return;
    const auto count = static_cast<std::size_t>(std::min<std::int64_t>(due, samples_.size()));
    const auto chunk = std::span(samples_).first(count);
    sound_->render(chunk);
    page::playSamples(chunk);
  }
}

}  // namespace selfshow
