#pragma once
// What the X server says about a window: the frame a window manager put
// round it, and the icon it shows. For the tests of the real program.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <string>
#include <vector>

class XWindowFacts {
 public:
  XWindowFacts() : display_(XOpenDisplay(nullptr)) {}
  ~XWindowFacts() {
    if (display_) XCloseDisplay(display_);
  }
  XWindowFacts(const XWindowFacts&) = delete;
  XWindowFacts& operator=(const XWindowFacts&) = delete;
  bool Open() const { return display_ != nullptr; }

  struct Box {
    int left, top, width, height;  // outer edges, borders included
  };

  // The window's outermost ancestor below the root: the frame of a window
  // manager, or the window itself where there is none.
  std::optional<Box> Frame(unsigned long window) {
    Window top = window;
    for (;;) {
      Window root = 0, parent = 0, *children = nullptr;
      unsigned int count = 0;
      if (!XQueryTree(display_, top, &root, &parent, &children, &count)) return std::nullopt;
      if (children) XFree(children);
      if (parent == root || parent == 0) break;
      top = parent;
    }
    return Geometry(top, true);
  }

  // Where the window's own area is on the screen, borders left out.
  std::optional<Box> Inside(unsigned long window) {
    auto box = Geometry(window, false);
    if (!box) return box;
    Window child = 0;
    XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &box->left, &box->top, &child);
    return box;
  }

  // Whether some client manages the windows of the screen: it has asked
  // for the root window's substructure redirection.
  bool WindowManagerRunning() {
    XWindowAttributes root{};
    if (!XGetWindowAttributes(display_, DefaultRootWindow(display_), &root)) return false;
    return (root.all_event_masks & SubstructureRedirectMask) != 0;
  }

  struct Icon {
    unsigned long width = 0, height = 0;
    std::vector<unsigned long> argb;
  };
  // The pictures of the window's _NET_WM_ICON, largest last as given.
  std::vector<Icon> Icons(unsigned long window) {
    std::vector<Icon> icons;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display_, "_NET_WM_ICON", False);
    if (XGetWindowProperty(display_, window, property, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) != Success ||
        !data) {
      return icons;
    }
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i + 2 <= count;) {
      Icon icon{values[i], values[i + 1], {}};
      i += 2;
      const unsigned long pixels = icon.width * icon.height;
      if (i + pixels > count) break;
      icon.argb.assign(values + i, values + i + pixels);
      i += pixels;
      icons.push_back(std::move(icon));
    }
    XFree(data);
    return icons;
  }

 private:
  std::optional<Box> Geometry(Window window, bool withBorder) {
    Window root = 0;
    int x = 0, y = 0;
    unsigned int w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(display_, window, &root, &x, &y, &w, &h, &border, &depth)) return std::nullopt;
    const int b = withBorder ? static_cast<int>(border) : 0;
    return Box{x, y, static_cast<int>(w) + 2 * b, static_cast<int>(h) + 2 * b};
  }

  Display* display_;
};
