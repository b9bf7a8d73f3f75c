#include "hosts/x11/x11_screen.h"

#include <X11/Xatom.h>

#include <algorithm>
#include <array>

#include "hosts/shared/frame_conversion.h"
#include "hosts/x11/x11_library.h"
#include "platform/emulated/pc.h"

namespace selfshow {

namespace {

// The pixels are dacToArgb's 0xFFRRGGBB words, as a 24-bit true-colour
// visual holds them in 32 bits.
constexpr unsigned long kRedMask = 0xFF0000;
constexpr unsigned long kGreenMask = 0x00FF00;
constexpr unsigned long kBlueMask = 0x0000FF;
constexpr long kAddState = 1;     // _NET_WM_STATE's "add"
constexpr long kToggleState = 2;  // _NET_WM_STATE's "toggle"

bool holdsArgb(const Visual* visual, int depth) {
  return depth == 24 && visual->c_class == TrueColor && visual->red_mask == kRedMask &&
         visual->green_mask == kGreenMask && visual->blue_mask == kBlueMask;
}

}  // namespace

bool X11Screen::drawsOn(Display* display) {
  const int screen = DefaultScreen(display);
  return holdsArgb(DefaultVisual(display, screen), DefaultDepth(display, screen));
}

// The window asks the window manager for full screen before it is mapped, so
// that it shows full screen from its first frame; where no window manager
// does full screen it stays at its windowed size.
std::unique_ptr<X11Screen> X11Screen::open(const X11Library& x, Display* display, const char* title) {
  const int screen = DefaultScreen(display);
  const WindowSize windowed = windowedSize(DisplayWidth(display, screen), DisplayHeight(display, screen));
  const Window window = x.XCreateSimpleWindow(
      display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(windowed.width),
      static_cast<unsigned>(windowed.height), 0, BlackPixel(display, screen), BlackPixel(display, screen));
  std::unique_ptr<X11Screen> shown(new X11Screen(x, display, window));
  x.XStoreName(display, window, title);
  x.XSelectInput(display, window, KeyPressMask | KeyReleaseMask | ExposureMask | StructureNotifyMask);
  Atom close = shown->closeAtom_ = x.XInternAtom(display, "WM_DELETE_WINDOW", False);
  x.XSetWMProtocols(display, window, &close, 1);
  shown->stateAtom_ = x.XInternAtom(display, "_NET_WM_STATE", False);
  shown->fullscreenAtom_ = x.XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  x.XChangeProperty(display, window, shown->stateAtom_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&shown->fullscreenAtom_), 1);
  // No cursor over the picture: one whose every pixel is masked out.
  constexpr char kNoBits[1] = {};
  const Pixmap empty = x.XCreateBitmapFromData(display, window, kNoBits, 1, 1);
  XColor black{};
  x.XDefineCursor(display, window, x.XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0));
  x.XFreePixmap(display, empty);
  x.XMapWindow(display, window);
  shown->resized(windowed.width, windowed.height);
  return shown;
}

X11Screen::X11Screen(const X11Library& x, Display* display, unsigned long window)
    : x_(x), display_(display), window_(window) {}

X11Screen::~X11Screen() {
  x_.XDestroyWindow(display_, window_);
  x_.XFlush(display_);
}

void X11Screen::resized(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  geometry_ = fitPicture(width, height, 0);
  scaling_.fit(geometry_);
  band_.assign(static_cast<std::size_t>(scaling_.width()) * kBandRows, 0);
}

void X11Screen::toggleFullscreen() { changeFullscreen(kToggleState); }

// The state asked for before the map can be lost on the way: a window manager
// that learns late that a window it managed went erases that one's state,
// and the server gives its number to the next client's window, as to the
// show started again at once. Once mapped, the window asks again, as a
// mapped window asks; a window manager that has it full screen already
// leaves it so.
void X11Screen::mapped() {
  if (mappedBefore_) return;
  mappedBefore_ = true;
  changeFullscreen(kAddState);
}

void X11Screen::changeFullscreen(long action) {
  XEvent change{};
  change.xclient.type = ClientMessage;
  change.xclient.window = window_;
  change.xclient.message_type = stateAtom_;
  change.xclient.format = 32;
  change.xclient.data.l[0] = action;
  change.xclient.data.l[1] = static_cast<long>(fullscreenAtom_);
  change.xclient.data.l[3] = 1;  // from an ordinary application
  x_.XSendEvent(display_, DefaultRootWindow(display_), False, SubstructureRedirectMask | SubstructureNotifyMask,
                &change);
}

// The frame goes through the DAC and is drawn at the rectangle's size a band
// of rows at a time; the borders are the window's own black.
void X11Screen::present(const Pc& pc) {
  const PixelRect& shown = geometry_.picture;
  if (scaling_.width() == 0) return;
  XImage band{};
  band.width = scaling_.width();
  band.height = kBandRows;
  band.format = ZPixmap;
  band.data = reinterpret_cast<char*>(band_.data());
  band.byte_order = LSBFirst;
  band.bitmap_unit = 32;
  band.bitmap_bit_order = LSBFirst;
  band.bitmap_pad = 32;
  band.depth = 24;
  band.bytes_per_line = band.width * 4;
  band.bits_per_pixel = 32;
  band.red_mask = kRedMask;
  band.green_mask = kGreenMask;
  band.blue_mask = kBlueMask;
  x_.XInitImage(&band);
  const GC gc = DefaultGC(display_, DefaultScreen(display_));

  const auto colors = dacToArgb(pc.dac);
  const auto frame = pc.memory.frameBuffer().first<kScreenPixels>();
  scaling_.startFrame();
  for (int row = 0; row < scaling_.height(); row += kBandRows) {
    scaling_.drawRows(frame, colors, row, band_);
    const int rows = std::min(kBandRows, scaling_.height() - row);
    x_.XPutImage(display_, window_, gc, &band, 0, 0, shown.x, shown.y + row, static_cast<unsigned>(band.width),
                 static_cast<unsigned>(rows));
  }
  const std::array<PixelRect, 4> borders = {{
      {0, 0, width_, shown.y},
      {0, shown.y + shown.height, width_, height_ - shown.y - shown.height},
      {0, shown.y, shown.x, shown.height},
      {shown.x + shown.width, shown.y, width_ - shown.x - shown.width, shown.height},
  }};
  for (const PixelRect& b : borders) {
    // A side of 0 would clear to the window's edge.
    if (b.width > 0 && b.height > 0) {
      x_.XClearArea(display_, window_, b.x, b.y, static_cast<unsigned>(b.width), static_cast<unsigned>(b.height),
                    False);
    }
  }
  x_.XFlush(display_);
}

}  // namespace selfshow
