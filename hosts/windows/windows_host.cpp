#include "hosts/windows/windows_host.h"

#include <algorithm>
#include <array>

#include "hosts/windows/key_meaning.h"
#include "platform/emulated/pc.h"
#include "platform/executable_length.h"
#include "platform/services.h"

namespace selfshow {

namespace {

std::int64_t performanceFrequency() {
  LARGE_INTEGER frequency{};
  QueryPerformanceFrequency(&frequency);
  return std::max<std::int64_t>(1, frequency.QuadPart);
}

// Windows 10 1803's flag for CreateWaitableTimerExW; older headers lack it.
constexpr DWORD kHighResolutionTimer = 0x00000002;

bool held(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }
bool on(int virtualKey) { return (GetKeyState(virtualKey) & 1) != 0; }

// The program's headers, its section table among them, are mapped at the
// start of its image as they stand in its file.
std::int64_t ownPeBytes() {
  const auto* image = reinterpret_cast<const std::uint8_t*>(GetModuleHandleW(nullptr));
  const auto* dosHeader = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  const auto* ntHeaders = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dosHeader->e_lfanew);
  const auto length = peLength(std::span(image, ntHeaders->OptionalHeader.SizeOfHeaders));
  return length ? static_cast<std::int64_t>(*length) : 0;
}

}  // namespace

WindowsHost::WaitTimer::WaitTimer() {
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
  if (timer_ != nullptr) return;
  timer_ = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  periodRaised_ = timeBeginPeriod(1) == TIMERR_NOERROR;
}

WindowsHost::WaitTimer::~WaitTimer() {
  if (periodRaised_) timeEndPeriod(1);
  if (timer_ != nullptr) CloseHandle(timer_);
}

void WindowsHost::WaitTimer::arm(std::int64_t durationUs) {
  LARGE_INTEGER due{};
  due.QuadPart = -std::max<std::int64_t>(1, durationUs * 10);  // relative, in 100 ns
  SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE);
}

WindowsHost::WindowsHost(ConsoleMessages& console)
    : console_(console),
      ownProgramBytes_(ownPeBytes()),
      countsPerSecond_(performanceFrequency()),
      speaker_(nowUs()),
      soundLog_(nowUs()) {
  const DWORD length = GetModuleFileNameW(nullptr, ownPathWide_.data(), static_cast<DWORD>(ownPathWide_.size()));
  if (length == 0 || length >= ownPathWide_.size()) return;  // no path, or one cut short: no file to open
  const std::wstring_view path(ownPathWide_.data(), length);
  const std::size_t used = utf8FromWide(path, std::span(ownPath_).first(ownPath_.size() - 1));
  if (used == 0) ownPath_[0] = '\0';
  title_ = ownPathWide_.data() + path.find_last_of(L"\\/") + 1;
}

WindowsHost::~WindowsHost() {
  speaker_.finish(nowUs());
  soundLog_.finish(nowUs());
  closeDisplay();
}

std::int64_t WindowsHost::nowUs() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  // Whole seconds and the rest apart, so that the product cannot overflow.
  const std::int64_t counts = counter.QuadPart;
  return counts / countsPerSecond_ * 1'000'000 + counts % countsPerSecond_ * 1'000'000 / countsPerSecond_;
}

bool WindowsHost::takeVideoMode(std::uint8_t mode) {
  switch (mode) {
    case kVgaMode:
      return screen_ != nullptr || openDisplay();
    case kTextMode:
      // The console is the text screen again, and the sound plays out its
      // last tone's end here, while the run can still be broken off.
      closeDisplay();
      speaker_.finish(nowUs());
      return true;
    default:
      return false;
  }
}

void WindowsHost::speakerChanged(SpeakerOutput output, std::int64_t atUs) {
  speaker_.changed(output, atUs);
  soundLog_.changed(output, atUs);
}

bool WindowsHost::openDisplay() {
  screen_ = WindowsScreen::open(title_);
  if (!screen_) return false;
  speaker_.open(nowUs());  // while the picture is still black, before the first tone
  displayOpened();
  return true;
}

void WindowsHost::closeDisplay() {
  if (!screen_) return;
  screen_.reset();
  typing_.forget();
  highSurrogate_ = 0;
}

void WindowsHost::present(const Pc& pc) { screen_->present(pc); }

void WindowsHost::takeInput(Pc& pc) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) takeMessage(pc, message);
  typing_.inputTaken(pc);  // a key's character comes with it, in the same batch of messages
  if (screen_) {
    const WindowEvents events = screen_->takeEvents();
    if (events.exposed) markChanged();
    stopRequested_ = stopRequested_ || events.closeRequested;
  }
  if (stopRequested_) throw RunEnded{kExitBreak};
}

void WindowsHost::takeMessage(Pc& pc, const MSG& message) {
  switch (message.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      TranslateMessage(&message);  // queues the character the layout makes of the key
      keyDown(pc, message);
      // Alt+F4 is Windows' own: it closes the window, which ends the show.
      if (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4) DispatchMessageW(&message);
      return;
    case WM_CHAR:
      character(pc, static_cast<wchar_t>(message.wParam));
      return;
    case WM_SYSCHAR:   // Alt with a key: the BIOS's word for it went in with the key
    case WM_DEADCHAR:  // the key typed nothing yet: its position's word goes in
    case WM_SYSDEADCHAR:
      return;
    case WM_QUIT:
      stopRequested_ = true;
      return;
    default:
      DispatchMessageW(&message);
      return;
  }
}

void WindowsHost::keyDown(Pc& pc, const MSG& message) {
  const HeldKeys keys{held(VK_SHIFT), held(VK_LCONTROL), held(VK_RCONTROL), held(VK_LMENU),
                      held(VK_RMENU), on(VK_CAPITAL),    on(VK_NUMLOCK)};
  const KeyEvent event = windowsKeyEvent(static_cast<std::uint32_t>(message.lParam), message.wParam == VK_CANCEL, keys);
  typing_.press(pc, event);
  if (event.meaning == KeyEvent::Meaning::ToggleFullscreen) {
    if (screen_) screen_->toggleFullscreen();
    markChanged();
  }
}

// WM_CHAR carries UTF-16: a character beyond it comes in two halves. The
// control characters Windows makes of Enter, Esc, Tab, Backspace and Ctrl
// with a letter are those keys' own, already in the buffer with their words.
void WindowsHost::character(Pc& pc, wchar_t unit) {
  if (unit < 0x20 || unit == 0x7F) return;
  if (unit >= 0xD800 && unit < 0xDC00) {
    highSurrogate_ = unit;
    return;
  }
  const bool paired = unit >= 0xDC00 && unit < 0xE000 && highSurrogate_ != 0;
  const std::array<wchar_t, 2> units{paired ? highSurrogate_ : unit, unit};
  highSurrogate_ = 0;
  std::array<char, 8> utf8{};
  const std::size_t length = utf8FromWide(std::wstring_view(units.data(), paired ? 2 : 1), utf8);
  typing_.text(pc, std::string_view(utf8.data(), length));
}

// Wakes for the deadline, a window message or the sound device, whichever
// comes first; a message wakes even a wait that input does not end, so that
// the window answers at once and a close is taken.
void WindowsHost::sleepUntil(Pc&, std::int64_t untilUs, bool) {
  std::array<HANDLE, 2> handles{};
  DWORD count = 0;
  DWORD timeoutMs = INFINITE;
  if (untilUs != kNoDeadline) {
    const std::int64_t durationUs = untilUs - nowUs();
    if (durationUs <= 0) return;
    if (timer_.handle() != nullptr) {
      timer_.arm(durationUs);
      handles[count++] = timer_.handle();
    } else {  // no timer to be had: the wait's own timeout, to the millisecond
      timeoutMs = static_cast<DWORD>((durationUs + 999) / 1000);
    }
  }
  if (const HANDLE sound = speaker_.event()) handles[count++] = sound;
  MsgWaitForMultipleObjectsEx(count, handles.data(), timeoutMs, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

std::int64_t WindowsHost::tendSound(std::int64_t nowUs) {
  static_assert(WindowsSpeaker::kNotDue == kNoDeadline);
  return speaker_.tend(nowUs);  // else the device's event wakes the wait when it wants more
}

}  // namespace selfshow
