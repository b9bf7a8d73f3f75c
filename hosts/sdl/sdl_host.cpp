#include "hosts/sdl/sdl_host.h"

#include <SDL.h>

#include <algorithm>

#include "hosts/posix/monotonic_clock.h"
#include "hosts/posix/own_program.h"
#include "hosts/sdl/desktop.h"
#include "hosts/sdl/key_mapping.h"
#include "hosts/x11/x11_desktop.h"
#include "hosts/x11/x_errors.h"
#include "platform/emulated/pc.h"
#include "platform/emulated/run_on_pc.h"
#include "platform/services.h"

namespace selfshow {

SdlHost::SdlSession::SdlSession(const SdlLibrary& library) : sdl(library) {
  // The signals are ours (StopSignals); vsync would stretch the show's delays.
  sdl.SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  sdl.SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // Only drivers that put the picture where a person sees it: left to itself
  // SDL falls back to an offscreen one when there is no display. SDL_VIDEODRIVER
  // in the environment still chooses.
  sdl.SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11,wayland,kmsdrm", SDL_HINT_DEFAULT);
}

SdlHost::SdlSession::~SdlSession() { sdl.SDL_Quit(); }

// A signal wakes a wait on the window's events with an event of its own.
// SDL's queue is safe to push to from any thread; without SDL's events
// running the push fails, and nobody is waiting on them then.
SdlHost::SdlHost(std::unique_ptr<const SdlLibrary> sdl, PresentLog& log)
    : sdl_(std::move(sdl)),
      session_(*sdl_),
      signals_([push = sdl_->SDL_PushEvent] {
        SDL_Event wake{};
        wake.type = SDL_USEREVENT;
        push(&wake);
      }),
      log_(log),
      title_(ownFileName()),
      speaker_(*sdl_, nowUs()) {}

SdlHost::~SdlHost() {
  closeSpeaker();
  closeDisplay();
}

void SdlHost::closeSpeaker() { speaker_.finish(nowUs()); }

std::int64_t SdlHost::nowUs() { return monotonicNowUs(); }

bool SdlHost::takeVideoMode(std::uint8_t mode) {
  switch (mode) {
    case kVgaMode:
      return shown_ || openDisplay();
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

void SdlHost::speakerChanged(SpeakerOutput output, std::int64_t atUs) { speaker_.changed(output, atUs); }

void SdlHost::writeConsole(std::string_view text) { console_.write(text); }

bool SdlHost::startVideo() {
  takeXErrorsFromXlib();
  if (sdl_->SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return refuseDisplay(TextLine(sdl_->SDL_GetError()));
  videoStarted_ = true;
  const char* driver = sdl_->SDL_GetCurrentVideoDriver();
  for (const std::string_view blind : {"offscreen", "dummy", "evdev"}) {
    if (driver != nullptr && driver == blind) {
      closeDisplay();
      return refuseDisplay(TextLine("SDL's video driver ", driver, " shows nothing and takes no keys"));
    }
  }
  return true;
}

bool SdlHost::refuseDisplay(const TextLine& cause) {
  noDisplayCause_ = TextLine("no display: ", cause.view());
  return false;
}

bool SdlHost::makeWindow(TextLine& whyNot) {
  screen_ = SdlScreen::open(*sdl_, title_.c_str());
  if (screen_) return true;
  whyNot = TextLine(sdl_->SDL_GetError());
  closeDisplay();
  return false;
}

// The window shows with the mode switch (made then, where it was not before).
bool SdlHost::openDisplay() {
  if (!screen_) {
    if (!videoStarted_ && !startVideo()) return false;
    TextLine whyNot;
    if (!makeWindow(whyNot)) return refuseDisplay(whyNot);
  }
  if (!screen_->show()) {
    refuseDisplay(TextLine(sdl_->SDL_GetError()));
    closeDisplay();
    return false;
  }
  shown_ = true;
  speaker_.open(nowUs());  // before the first tone, which it plays from its start
  displayOpened();
  return true;
}

void SdlHost::closeDisplay() {
  screen_.reset();
  shown_ = false;
  typing_.forget();
  if (videoStarted_) sdl_->SDL_QuitSubSystem(SDL_INIT_VIDEO);
  videoStarted_ = false;
}

void SdlHost::takeInput(Pc& pc) {
  if (shown_) {
    SDL_Event event;
    while (sdl_->SDL_PollEvent(&event) != 0) handle(pc, event);
    typing_.inputTaken(pc);  // a key's text comes with it, in the same batch of events
  }
  if (windowClosed_) throw RunEnded{kExitBreak};
  signals_.feed(pc);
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
        markChanged();
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      markChanged();
      break;
    default:
      break;
  }
}

void SdlHost::keyDown(Pc& pc, const SDL_KeyboardEvent& key) {
  const KeyEvent event = sdlKeyEvent(key.keysym, key.repeat != 0);
  typing_.press(pc, event);
  if (event.meaning == KeyEvent::Meaning::ToggleFullscreen) {
    if (screen_) screen_->toggleFullscreen();
    markChanged();
  }
}

void SdlHost::present(const Pc& pc) {
  screen_->present(pc);
  log_.framePresented(nowUs());
}

// Blocks on the window's events for the whole milliseconds of the wait, so a
// key, a close or a signal is taken at once, and sleeps the rest exactly.
// Without a window there are no events, only the signals to wait on.
void SdlHost::sleepUntil(Pc& pc, std::int64_t untilUs, bool) {
  if (!shown_) {
    static_assert(kNoDeadline == kNeverUs);
    (void)waitReadableUntilUs({signals_.wakeFd()}, untilUs);
    return;
  }
  SDL_Event event;
  if (untilUs == kNoDeadline) {
    if (sdl_->SDL_WaitEvent(&event) != 0) handle(pc, event);
    return;
  }
  const std::int64_t wholeMs = (untilUs - nowUs()) / 1000;
  if (wholeMs >= 2) {
    if (sdl_->SDL_WaitEventTimeout(&event, static_cast<int>(wholeMs - 1)) != 0) handle(pc, event);
    return;
  }
  sleepUntilUs(untilUs);
}

std::optional<DesktopRun> runOnDesktop(Pc& pc, Program program, PresentLog& log, TextLine& whyNot) {
  if (auto sdl = SdlLibrary::load(whyNot)) {
    auto host = std::make_unique<SdlHost>(std::move(sdl), log);
    if (!host->startVideo()) {
      whyNot = host->noDisplayCause();
      return std::nullopt;
    }
    TextLine noWindow;
    if (host->makeWindow(noWindow)) {
      DesktopRun run;
      run.exitCode = runOnPc(pc, *host, program);
      run.noDisplayCause = host->noDisplayCause();
      return run;
    }
    whyNot = TextLine("SDL2 makes no window here").add(noWindow.empty() ? "" : ": ").add(noWindow.view());
  }
  // Without SDL2's window, the window through libX11 alone, where an X display answers.
  TextLine noX11;
  auto run = runOnX11(pc, program, log, whyNot, noX11);
  if (!run) whyNot.add(", and ").add(noX11.view());
  return run;
}

}  // namespace selfshow
