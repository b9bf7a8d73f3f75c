#include "hosts/terminal/terminal_host.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "hosts/posix/monotonic_clock.h"
#include "hosts/shared/frame_conversion.h"
#include "hosts/terminal/drawing_choice.h"
#include "hosts/terminal/frame_encoders.h"
#include "platform/emulated/pc.h"

namespace selfshow {

namespace {

constexpr int kIn = STDIN_FILENO;
constexpr int kOut = STDOUT_FILENO;

// How long the terminal has to answer what it can draw (one that does not
// answer at all gets half blocks), that it has drawn a frame, and to take
// some of what it is sent.
constexpr std::int64_t kAnswerWaitUs = 500'000;
// An ESC with nothing after it for this long was the Esc key.
constexpr std::int64_t kLoneEscapeUs = 50'000;
// Frames go out at most this often.
constexpr std::int64_t kFastestFrameUs = 16'667;

std::string_view environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

}  // namespace

bool terminalCanShow() {
  using namespace std::string_view_literals;
  const std::string_view term = environment("TERM");
  // A show started in the background would be stopped by the terminal.
  return isatty(kIn) == 1 && isatty(kOut) == 1 && tcgetpgrp(kIn) == getpgrp() && !term.empty() && term != "dumb"sv;
}

TerminalHost::TerminalHost()
    : raw_(kIn), terminal_(kOut), console_(STDERR_FILENO), out_(static_cast<ByteSink&>(*this)) {
  // A terminal that has gone makes writes fail; that ends the show, not the process.
  ::signal(SIGPIPE, SIG_IGN);
}

TerminalHost::~TerminalHost() {
  ending_ = true;
  leavePicture();
  out_.flush();
}

std::int64_t TerminalHost::nowUs() { return monotonicNowUs(); }

bool TerminalHost::takeVideoMode(std::uint8_t mode) {
  switch (mode) {
    case kVgaMode:
      enterPicture();
      return true;
    case kTextMode:
      leavePicture();
      return true;
    default:
      return false;
  }
}

// The console is standard error, which may not be the terminal; what comes
// before it on the terminal goes out first.
void TerminalHost::writeConsole(std::string_view text) {
  if (!onPicture_) {
    out_.flush();
    (void)console_.write(text, kAnswerWaitUs);
    return;
  }
  const std::size_t kept = std::min(text.size(), heldText_.size() - heldLength_);
  std::copy_n(text.begin(), kept, heldText_.begin() + static_cast<std::ptrdiff_t>(heldLength_));
  heldLength_ += kept;
}

// A stop while a frame goes out ends the show there, the rest unsent: a
// large frame to a slow terminal takes long, one buffer of it little. A
// terminal that takes none of the frame for as long as it has to answer
// gives up the rest of it (it is drawn again, whole, later): the show goes
// on by its clock, and takes its keys and signals, whatever the terminal
// does.
void TerminalHost::send(std::string_view bytes) {
  // A terminal left in the middle of a string (sixel's, kitty's) or a
  // sequence ends it at the ESC that begins the next, as every frame does.
  if (!ending_ && signals_.stopAsked()) throw RunEnded{kExitBreak};
  if (gone_ || givenUp_) return;
  const TerminalOutput::Outcome outcome = terminal_.write(bytes, kAnswerWaitUs);
  gone_ = outcome == TerminalOutput::Outcome::Gone;
  givenUp_ = outcome == TerminalOutput::Outcome::Stalled;
}

// The answers come in as the terminal's input, among keys typed before,
// during and after the question; the last of them, the device attributes,
// ends the wait. Every byte goes to the keys as well, which pass over the
// answers however long: a key typed in the meantime is taken in its order,
// as any other, and the rest of an answer still arriving after the wait is
// passed over there as the whole of it would be.
void TerminalHost::askDrawing(Pc& pc) {
  const std::string_view term = environment("TERM");
  if (terminalIsAsked(term)) {
    out_.put(kDrawingQuery);
    out_.flush();
    asking_ = true;
    const std::int64_t deadlineUs = nowUs() + kAnswerWaitUs;
    while (!answers_.complete() && !gone_ && waitReadableUntilUs({kIn}, deadlineUs)) readKeys(pc);
    asking_ = false;
  }
  drawing_ = chooseDrawing(answers_, environment("COLORTERM"), term);
  drawingKnown_ = true;
}

void TerminalHost::enterPicture() {
  if (onPicture_) return;
  out_.put("\x1b[?1049h\x1b[?25l");  // the alternate screen, the cursor hidden
  onPicture_ = true;
  resized_ = true;
  displayOpened();
}

void TerminalHost::leavePicture() {
  givenUp_ = false;
  if (onPicture_) {
    if (drawing_ == Drawing::Kitty) out_.put("\x1b_Ga=d,d=A,q=2\x1b\\");
    out_.put("\x1b[0m\x1b[?25h\x1b[?1049l");  // the cursor shown, the terminal's own screen
    onPicture_ = false;
  }
  out_.flush();
  (void)console_.write(std::string_view(heldText_.data(), heldLength_), kAnswerWaitUs);
  heldLength_ = 0;
}

void TerminalHost::present(const Pc& pc) {
  givenUp_ = false;
  if (resized_) {
    resized_ = false;
    size_ = terminalSizeOf(kOut);
    layout_ = layOutPicture(drawing_, size_);
    encodeBlankScreen(drawing_, out_);
  }
  const auto colors = dacToArgb(pc.dac);
  encodeFrame(drawing_, layout_, TerminalFrame{pc.memory.frameBuffer().first<kScreenPixels>(), colors}, out_);
  // The terminal answers a status request once it has drawn all before it.
  out_.put("\x1b[5n");
  out_.flush();
  if (givenUp_) markChanged();
  awaitingTerminal_ = true;
  frameSentUs_ = nowUs();
}

// A frame goes out once the terminal has drawn the last, so that frames are
// dropped in the show rather than queued in the terminal's input: a slow
// terminal (a slow link, a large picture) draws fewer of a fade's passes,
// and the fade keeps its length.
bool TerminalHost::canPresent() const {
  return onPicture_ && (!awaitingTerminal_ || monotonicNowUs() - frameSentUs_ >= kAnswerWaitUs);
}

std::int64_t TerminalHost::refreshIntervalUs() const { return kFastestFrameUs; }

void TerminalHost::sleepUntil(Pc&, std::int64_t untilUs, bool) {
  if (keys_.waiting()) untilUs = std::min(untilUs, lastByteUs_ + kLoneEscapeUs);
  if (awaitingTerminal_) untilUs = std::min(untilUs, frameSentUs_ + kAnswerWaitUs);
  (void)waitReadableUntilUs({kIn, signals_.wakeFd(), resize_.fd()}, untilUs);
}

void TerminalHost::takeInput(Pc& pc) {
  // Asked on the picture's screen, where whatever a terminal makes of the
  // question is cleared with the first frame.
  if (onPicture_ && !drawingKnown_) askDrawing(pc);
  if (resize_.taken()) {
    resized_ = true;
    markChanged();
  }
  readKeys(pc);
  signals_.feed(pc);
  if (gone_) throw RunEnded{kExitBreak};
}

void TerminalHost::readKeys(Pc& pc) {
  const auto deliver = [&](const TerminalKey& key) {
    if (key.kind == TerminalKey::Kind::Key) typing_.press(pc, key.key);
    if (key.kind == TerminalKey::Kind::TerminalReady) awaitingTerminal_ = false;
  };
  pollfd in{kIn, POLLIN, 0};
  while (!gone_ && ::poll(&in, 1, 0) > 0) {
    std::array<std::uint8_t, 256> bytes{};
    const ssize_t got = ::read(kIn, bytes.data(), bytes.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      gone_ = true;  // the terminal hung up
      break;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(got); ++i) {
      if (asking_ && !answers_.complete()) answers_.take(bytes[i]);
      deliver(keys_.take(bytes[i]));
    }
    lastByteUs_ = nowUs();
  }
  if (keys_.waiting() && nowUs() - lastByteUs_ >= kLoneEscapeUs) deliver(keys_.expire());
}

}  // namespace selfshow
