#include "hosts/sdl/sdl_host.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <array>

#include "hosts/sdl/key_mapping.h"
#include "hosts/sdl/monotonic_clock.h"
#include "hosts/sdl/x_errors.h"
#include "platform/emulated/pc.h"
#include "platform/services.h"

namespace selfshow {

namespace {

// Without a display there are no keys, only signals to look out for.
constexpr std::int64_t kSignalCheckUs = 50'000;

// The title: the name of the program's own file, the link followed.
std::string ownFileName() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return "selfshow";
  const std::string_view full(path.data(), static_cast<std::size_t>(length));
  return std::string(full.substr(full.rfind('/') + 1));
}

}  // namespace

SdlHost::SdlSession::SdlSession() {
  // The signals are ours (StopSignals); vsync would stretch the show's delays.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // Only drivers that put the picture where a person sees it: left to itself
  // SDL falls back to an offscreen one when there is no display. SDL_VIDEODRIVER
  // in the environment still chooses.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland,kmsdrm", SDL_HINT_DEFAULT);
}

SdlHost::SdlSession::~SdlSession() { SDL_Quit(); }

SdlHost::SdlHost(PresentLog& log) : log_(log), title_(ownFileName()), speaker_(nowUs()) {}

SdlHost::~SdlHost() {
  closeSpeaker();
  closeDisplay();
}

void SdlHost::closeSpeaker() { speaker_.finish(nowUs()); }

std::int64_t SdlHost::nowUs() { return monotonicNowUs(); }

void SdlHost::passTime(Pc& pc, std::int64_t untilUs) {
  const std::int64_t deadlineUs = pacing_.deadlineOf(untilUs);
  for (;;) {
    takeInput(pc);
    presentIfDue(pc);
    if (nowUs() >= deadlineUs) break;
    waitUntil(pc, pacing_.wakeAt(deadlineUs, framePending()));
  }
  pacing_.waitEnded(deadlineUs, nowUs());
}

void SdlHost::waitForInput(Pc& pc) {
  pacing_.runEnded();
  for (;;) {
    takeInput(pc);
    if (!pc.keys.empty()) return;
    presentIfDue(pc);
    if (framePending()) {
      waitUntil(pc, pacing_.nextPresentUs());
    } else if (screen_) {
      // Blocks until an event comes; while the speaker's last tone is still
      // playing out, only for a moment, to close the device after it.
      constexpr int kSettleCheckMs = 10;
      const bool settled = speaker_.settle();
      SDL_Event event;
      if ((settled ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, kSettleCheckMs)) != 0) handle(pc, event);
    } else {
      sleepUntilUs(nowUs() + kSignalCheckUs);
    }
  }
}

void SdlHost::pollInput(Pc& pc) { takeInput(pc); }

bool SdlHost::takeVideoMode(std::uint8_t mode) {
  switch (mode) {
    case kVgaMode:
      return screen_ != nullptr || openDisplay();
    case kTextMode:
      // The terminal is the console again, and the sound plays out its last
      // tone's end here, while the run can still be broken off.
      closeDisplay();
      closeSpeaker();
      return true;
    default:
      return false;
  }
}

void SdlHost::dacLoaded(const Pc&, int, int) { dirty_ = true; }

void SdlHost::frameBufferWritten(const Pc&) { dirty_ = true; }

void SdlHost::speakerChanged(SpeakerOutput output, std::int64_t atUs) { speaker_.changed(output, atUs); }

void SdlHost::writeConsole(std::string_view text) { console_.write(text); }

// The window opens with the mode switch.
bool SdlHost::openDisplay() {
  takeXErrorsAsFailedCalls();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  screen_ = SdlScreen::open(title_.c_str());
  if (!screen_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  dirty_ = true;
  pacing_.presentAtOnce();
  return true;
}

void SdlHost::closeDisplay() {
  if (!screen_) return;
  screen_.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  typing_.forget();
}

void SdlHost::takeInput(Pc& pc) {
  if (screen_) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(pc, event);
    typing_.inputTaken(pc);  // a key's text comes with it, in the same batch of events
  }
  for (int breaks = signals_.takeBreaks(); breaks > 0; --breaks) pc.pressCtrlBreak();
  if (windowClosed_ || signals_.stopRequested()) throw RunEnded{kExitBreak};
}

void SdlHost::handle(Pc& pc, const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      windowClosed_ = true;
      break;
    case SDL_KEYDOWN:
      keyDown(pc, event.key);
      break;
    case SDL_TEXTINPUT:
      typing_.text(pc, event.text.text);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        dirty_ = true;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      dirty_ = true;
      break;
    default:
      break;
  }
}

void SdlHost::keyDown(Pc& pc, const SDL_KeyboardEvent& key) {
  const KeyPress press = meaningOfKeyDown(key.keysym);
  switch (press.kind) {
    case KeyPress::Kind::PcKey:
      typing_.keyDown(pc, press.key, press.state, press.altGr);
      break;
    case KeyPress::Kind::CtrlBreak:
      if (key.repeat == 0) pc.pressCtrlBreak();
      break;
    case KeyPress::Kind::ToggleFullscreen:
      if (key.repeat == 0 && screen_) screen_->toggleFullscreen();
      dirty_ = true;
      break;
    case KeyPress::Kind::Nothing:
      break;
  }
}

void SdlHost::presentIfDue(const Pc& pc) {
  if (!framePending()) return;
  const std::int64_t now = nowUs();
  if (!pacing_.presentDue(now)) return;
  screen_->present(pc);
  dirty_ = false;
  pacing_.presented(now, screen_->refreshIntervalUs());
  log_.framePresented(nowUs());
}

// Blocks on the window's events for the whole milliseconds of the wait, so a
// key, a close or a signal is taken at once, and sleeps the rest exactly.
void SdlHost::waitUntil(Pc& pc, std::int64_t untilUs) {
  const std::int64_t wholeMs = (untilUs - nowUs()) / 1000;
  if (screen_ && wholeMs >= 2) {
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(wholeMs - 1)) != 0) handle(pc, event);
    return;
  }
  sleepUntilUs(untilUs);
}

}  // namespace selfshow
