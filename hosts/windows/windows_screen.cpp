/*
 * Shows the emulated PC's picture in a Win32 window, full screen or on the desktop. Windows calls
 * windowProcedure, which finds the object through the window's user data and passes the message to
 * handle. What the host must act on is only noted in events_, and the host collects it with
 * takeEvents after dispatching. present scales the frame into picture_ and draws it with GDI,
 * reusing the scaling between calls. A change of mode or DPI measures the refresh interval again,
 * since the window may then be on another monitor.
 */
#include "hosts/windows/windows_screen.h"

#include <algorithm>
#include <utility>

#include "hosts/shared/frame_conversion.h"
#include "platform/emulated/pc.h"

namespace selfshow {

namespace {

constexpr wchar_t kWindowClass[] = L"selfshow picture";
constexpr int kAssumedRefreshHz = 60;  // when the display does not say
constexpr DWORD kFullscreenStyle = WS_POPUP;
constexpr DWORD kWindowedStyle = WS_OVERLAPPEDWINDOW;

// A class stays registered for the life of the process, so a second open finds it there, and that
// counts as success.
bool registerClass(HINSTANCE instance, WNDPROC procedure) {
  WNDCLASSEXW c{};
  c.cbSize = sizeof c;
  c.style = CS_HREDRAW | CS_VREDRAW;
  c.lpfnWndProc = procedure;
  c.hInstance = instance;
  c.hIcon = LoadIconW(nullptr, reinterpret_cast<LPCWSTR>(IDI_APPLICATION));
  // Black from the first moment the window is seen: no flash of white.
  c.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  c.lpszClassName = kWindowClass;
  return RegisterClassExW(&c) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

// The nearest monitor is taken even when the window lies outside them all. cbSize tells Windows
// that this is the larger structure, whose szDevice measureRefresh needs.
MONITORINFOEXW monitorOf(HWND window) {
  MONITORINFOEXW info{};
  info.cbSize = sizeof info;
  GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info;
}

}  // namespace

std::unique_ptr<WindowsScreen> WindowsScreen::open(const wchar_t* title) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  if (!registerClass(instance, &WindowsScreen::windowProcedure)) return nullptr;
  std::unique_ptr<WindowsScreen> screen(new WindowsScreen());
  // Made as an ordinary window at the place Windows picks, so that it lands
  // on the monitor Windows opens programs on; then made full screen there.
  screen->window_ = CreateWindowExW(0, kWindowClass, title, kWindowedStyle, CW_USEDEFAULT, CW_USEDEFAULT, 640, 480,
                                    nullptr, nullptr, instance, screen.get());
  // The null result has replaced the handle stored during WM_NCCREATE, so the destructor returns
  // early and does not undo a ShowCursor that never happened.
  if (screen->window_ == nullptr) return nullptr;
  // Without WS_VISIBLE the window stays hidden while it is sized; the SWP_FRAMECHANGED in
  // fillMonitor makes the new style take effect.
  SetWindowLongPtrW(screen->window_, GWL_STYLE, kFullscreenStyle);
  screen->fillMonitor();
  screen->measureRefresh();
  // ShowCursor keeps a count, so this call is paired with the one in the destructor.
  ShowCursor(FALSE);
  ShowWindow(screen->window_, SW_SHOW);
  SetForegroundWindow(screen->window_);
  UpdateWindow(screen->window_);  // the black background, before the picture
  return screen;
}

WindowsScreen::~WindowsScreen() {
  if (window_ == nullptr) return;
  // DestroyWindow sends further messages before it returns. With the pointer cleared they go to
  // DefWindowProcW, not to an object being destroyed.
  SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
  ShowCursor(TRUE);
}

WindowEvents WindowsScreen::takeEvents() { return std::exchange(events_, WindowEvents{}); }

void WindowsScreen::fillMonitor() {
  // rcMonitor includes the taskbar's strip, and its left and top need not be 0 on a second
  // monitor.
  const RECT m = monitorOf(window_).rcMonitor;
  SetWindowPos(window_, HWND_TOP, m.left, m.top, m.right - m.left, m.bottom - m.top,
               SWP_FRAMECHANGED | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void WindowsScreen::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  if (fullscreen_) {
    // The whole style is replaced, so WS_VISIBLE has to be given again for a window already on
    // show.
    SetWindowLongPtrW(window_, GWL_STYLE, kFullscreenStyle | WS_VISIBLE);
    fillMonitor();
  } else {
    const MONITORINFOEXW monitor = monitorOf(window_);
    const RECT work = monitor.rcWork;
    const WindowSize size = windowedSize(work.right - work.left, work.bottom - work.top);
    // The size is that of the client area. AdjustWindowRectEx moves left and top below 0 to make
    // room for the border and caption, so the outer size is a difference: with 8 pixels each side,
    // 640 becomes 648 - (-8) = 656.
    RECT frame{0, 0, size.width, size.height};
    AdjustWindowRectEx(&frame, kWindowedStyle, FALSE, 0);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    SetWindowLongPtrW(window_, GWL_STYLE, kWindowedStyle | WS_VISIBLE);
    // Centred in the work area: 1920 wide from 0 with a window of 1000 puts its left edge at 460.
    SetWindowPos(window_, HWND_TOP, work.left + (work.right - work.left - width) / 2,
                 work.top + (work.bottom - work.top - height) / 2, width, height, SWP_FRAMECHANGED | SWP_NOOWNERZORDER);
  }
  measureRefresh();
  events_.exposed = true;
}

void WindowsScreen::measureRefresh() {
  const MONITORINFOEXW monitor = monitorOf(window_);
  DEVMODEW mode{};
  mode.dmSize = sizeof mode;
  // Windows reports 0 or 1 for the hardware's default rate, which is no usable divisor.
  const bool known =
      EnumDisplaySettingsW(monitor.szDevice, ENUM_CURRENT_SETTINGS, &mode) != 0 && mode.dmDisplayFrequency > 1;
  // Whole microseconds, rounded down: 60 Hz gives 16666.
  refreshIntervalUs_ = 1'000'000 / (known ? static_cast<int>(mode.dmDisplayFrequency) : kAssumedRefreshHz);
}

// The scaling is made again only when the output's size changes.
void WindowsScreen::fitTo(int outputWidth, int outputHeight) {
  // scaling_ is null until the first call, which therefore builds everything.
  if (scaling_ && outputWidth == outputWidth_ && outputHeight == outputHeight_) return;
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  geometry_ = fitPicture(outputWidth, outputHeight, 0);
  const PixelRect& p = geometry_.picture;
  scaling_ = std::make_unique<AreaScaling>(p.width, p.height);
  picture_ = std::make_unique<std::uint32_t[]>(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
}

// The frame goes through the DAC and is scaled to the 4:3 rectangle here;
// GDI copies it as it is, the borders black.
void WindowsScreen::present(const Pc& pc) {
  RECT client{};
  // A client rectangle starts at 0, 0, so right and bottom are its size. A minimised window has
  // none, and nothing is drawn.
  if (!GetClientRect(window_, &client) || client.right < static_cast<LONG>(kScreenWidth) ||
      client.bottom < static_cast<LONG>(kScreenHeight)) {
    return;
  }
  const int width = client.right;
  const int height = client.bottom;
  fitTo(width, height);
  const PixelRect& p = geometry_.picture;
  // The DAC is converted on every call, so a palette change shows even when no pixel has changed.
  scaling_->scale(pc.memory.frameBuffer().first<kScreenPixels>(), dacToArgb(pc.dac),
                  std::span(picture_.get(), static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height)));

  BITMAPINFO bitmap{};
  bitmap.bmiHeader.biSize = sizeof bitmap.bmiHeader;
  bitmap.bmiHeader.biWidth = p.width;
  bitmap.bmiHeader.biHeight = -p.height;  // rows from the top
  bitmap.bmiHeader.biPlanes = 1;
  bitmap.bmiHeader.biBitCount = 32;  // 0xFFRRGGBB is GDI's blue, green, red, unused in memory
  bitmap.bmiHeader.biCompression = BI_RGB;

  const HDC dc = GetDC(window_);
  if (dc == nullptr) return;
  // Above, below, left and right of the picture, without overlapping it, so the picture is not
  // blackened before it is drawn. For 1440 by 1080 at x 240 in 1920 by 1080, the first two are
  // empty and the others span 0 to 240 and 1680 to 1920.
  const RECT borders[] = {
      {0, 0, width, p.y},
      {0, p.y + p.height, width, height},
      {0, p.y, p.x, p.y + p.height},
      {p.x + p.width, p.y, width, p.y + p.height},
  };
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  for (const RECT& border : borders) {
    if (border.right > border.left && border.bottom > border.top) FillRect(dc, &border, black);
  }
  SetDIBitsToDevice(dc, p.x, p.y, static_cast<DWORD>(p.width), static_cast<DWORD>(p.height), 0, 0, 0,
                    static_cast<UINT>(p.height), picture_.get(), &bitmap, DIB_RGB_COLORS);
  ReleaseDC(window_, dc);
}

LRESULT CALLBACK WindowsScreen::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // lpCreateParams is the pointer open gave to CreateWindowExW. window_ is set here because handle
  // uses it for messages that arrive before that call returns.
  if (message == WM_NCCREATE) {
    auto* created = static_cast<WindowsScreen*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
    created->window_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
  }
  auto* screen = reinterpret_cast<WindowsScreen*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // WM_GETMINMAXINFO can come before WM_NCCREATE, when no object is attached yet.
  if (screen == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  return screen->handle(message, wParam, lParam);
}

LRESULT WindowsScreen::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CLOSE:  // the close button, Alt+F4: the show ends, the window goes with the host
      // DefWindowProcW would destroy the window here; returning 0 keeps window_ valid until the
      // destructor.
      events_.closeRequested = true;
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;  // nothing to save: the session may end
    case WM_ENDSESSION:
      // wParam is FALSE when the session's end was called off.
      if (wParam != FALSE) events_.closeRequested = true;
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      // The pair marks the window as painted; without it Windows would go on sending WM_PAINT. The
      // picture itself follows when the host acts on exposed.
      BeginPaint(window_, &paint);
      EndPaint(window_, &paint);
      events_.exposed = true;
      return 0;
    }
    case WM_SIZE:
      events_.exposed = true;
      break;
    case WM_GETMINMAXINFO: {
      // A window no smaller than the picture, which is never shown shrunk.
      RECT frame{0, 0, static_cast<LONG>(kScreenWidth), static_cast<LONG>(kScreenWidth * 3 / 4)};
      AdjustWindowRectEx(&frame, kWindowedStyle, FALSE, 0);
      auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
      limits->ptMinTrackSize = POINT{frame.right - frame.left, frame.bottom - frame.top};
      return 0;
    }
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT) {
        SetCursor(nullptr);
        return TRUE;
      }
      break;
    case WM_SYSCOMMAND:
      // Alt or F10 alone would open the window menu and take the next key.
      if ((wParam & 0xFFF0) == SC_KEYMENU) return 0;
      break;
    case WM_DPICHANGED:
      if (fullscreen_) {
        fillMonitor();
      } else {
        // Windows supplies an outer rectangle already scaled for the new DPI.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                     suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
      }
      measureRefresh();
      events_.exposed = true;
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window_, message, wParam, lParam);
}

}  // namespace selfshow
