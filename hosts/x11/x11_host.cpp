#include "hosts/x11/x11_host.h"

#include <array>
#include <cstdlib>

#include "hosts/posix/monotonic_clock.h"
#include "hosts/posix/own_program.h"
#include "hosts/x11/x11_desktop.h"
#include "hosts/x11/x11_keys.h"
#include "hosts/x11/x11_library.h"
#include "hosts/x11/x_errors.h"
#include "platform/emulated/pc.h"
#include "platform/services.h"

namespace selfshow {

namespace {

// Xlib does not say how often the screen refreshes (XRandR would).
constexpr std::int64_t kAssumedRefreshUs = 1'000'000 / 60;

}  // namespace

std::unique_ptr<X11Host> X11Host::open(PresentLog& log, TextLine& whyNot) {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') {
    whyNot = TextLine("no X display (DISPLAY is not set)");
    return nullptr;
  }
  auto x = X11Library::load(whyNot);
  if (!x) return nullptr;
  takeXErrorsFromXlib();
  Display* display = x->XOpenDisplay(nullptr);
  if (display == nullptr) {
    whyNot = TextLine("the X display ", name, " does not answer");
    return nullptr;
  }
  if (!X11Screen::drawsOn(display)) {
    x->XCloseDisplay(display);
    whyNot = TextLine("the X display's colours are not 24-bit true colour, which the window draws in");
    return nullptr;
  }
  // A key held down repeats as presses alone, not as a release and a press,
  // so that a repeat can be told from a new press.
  Bool detectable = False;
  (void)x->XkbSetDetectableAutoRepeat(display, True, &detectable);
  return std::unique_ptr<X11Host>(new X11Host(std::move(x), display, log));
}

X11Host::X11Host(std::unique_ptr<const X11Library> x, Display* display, PresentLog& log)
    : x_(std::move(x)), display_(display, DisplayCloser{x_->XCloseDisplay}), log_(log), title_(ownFileName()) {}

X11Host::~X11Host() { closeDisplay(); }

std::int64_t X11Host::nowUs() { return monotonicNowUs(); }

bool X11Host::takeVideoMode(std::uint8_t mode) {
  switch (mode) {
    case kVgaMode:
      if (!screen_) {
        screen_ = X11Screen::open(*x_, display_.get(), title_.c_str());
        shown_ = true;
        displayOpened();
      }
      return true;
    case kTextMode:
      closeDisplay();  // the terminal is the console again
      return true;
    default:
      return false;
  }
}

void X11Host::closeDisplay() {
  screen_.reset();
  typing_.forget();
}

void X11Host::takeInput(Pc& pc) {
  if (screen_) {
    XEvent event;
    while (x_->XPending(display_.get()) > 0) {
      x_->XNextEvent(display_.get(), &event);
      handle(pc, event);
    }
    typing_.inputTaken(pc);  // a key's text comes with it
  }
  if (windowClosed_) throw RunEnded{kExitBreak};
  signals_.feed(pc);
}

void X11Host::handle(Pc& pc, XEvent& event) {
  switch (event.type) {
    case KeyPress: {
      std::array<char, 8> latin1{};
      KeySym keySym = NoSymbol;
      (void)x_->XLookupString(&event.xkey, latin1.data(), static_cast<int>(latin1.size()), &keySym, nullptr);
      const Utf8Character typed = characterOfKeySym(keySym);
      const bool repeated = event.xkey.keycode == heldKeyCode_;
      heldKeyCode_ = event.xkey.keycode;
      const KeyEvent key = x11KeyEvent(event.xkey.keycode, event.xkey.state, typed, repeated);
      typing_.press(pc, key);
      if (key.meaning == KeyEvent::Meaning::ToggleFullscreen) screen_->toggleFullscreen();
      break;
    }
    case KeyRelease:
      if (event.xkey.keycode == heldKeyCode_) heldKeyCode_ = 0;
      break;
    case MappingNotify:
      // The keyboard's layout changed (another layout chosen, a key given a
      // symbol): Xlib's copy of it is read again.
      x_->XRefreshKeyboardMapping(&event.xmapping);
      break;
    case ClientMessage:
      if (static_cast<unsigned long>(event.xclient.data.l[0]) == screen_->closeAtom()) windowClosed_ = true;
      break;
    case ConfigureNotify:
      screen_->resized(event.xconfigure.width, event.xconfigure.height);
      markChanged();
      break;
    case MapNotify:
      screen_->mapped();
      break;
    case Expose:
      if (event.xexpose.count == 0) markChanged();
      break;
    default:
      break;
  }
}

void X11Host::present(const Pc& pc) {
  screen_->present(pc);
  log_.framePresented(nowUs());
}

std::int64_t X11Host::refreshIntervalUs() const { return kAssumedRefreshUs; }

// Waits on the X connection and the signals together, so that a key, a close
// or a signal is taken at once.
void X11Host::sleepUntil(Pc&, std::int64_t untilUs, bool) {
  static_assert(kNoDeadline == kNeverUs);
  if (!screen_) {
    (void)waitReadableUntilUs({signals_.wakeFd()}, untilUs);
    return;
  }
  if (x_->XPending(display_.get()) > 0) return;  // sends what is queued, and reads what has come
  (void)waitReadableUntilUs({ConnectionNumber(display_.get()), signals_.wakeFd()}, untilUs);
}

std::optional<DesktopRun> runOnX11(Pc& pc, Program program, PresentLog& log, const TextLine& silentBecause,
                                   TextLine& whyNot) {
  auto host = X11Host::open(log, whyNot);
  if (!host) return std::nullopt;
  DesktopRun run;
  run.exitCode = runOnPc(pc, *host, program);
  if (host->shown()) run.notice = TextLine("no sound: ", silentBecause.view());
  return run;
}

}  // namespace selfshow
