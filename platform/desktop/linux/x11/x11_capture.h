#pragma once
// Pictures of an X display as its server holds them: the root window's
// image of the whole screen, or of the part of it that one top-level
// window covers (what is over that window is in it, as the screen shows
// it). The connection is its own, made at the first picture and kept.
#include <memory>
#include <string>

#include "platform/desktop/linux/screen_capture.h"

namespace desktop::linux_impl {

class X11Capture : public ScreenCapture {
 public:
  // The display the environment names (DISPLAY).
  X11Capture();
  ~X11Capture() override;
  X11Capture(const X11Capture&) = delete;
  X11Capture& operator=(const X11Capture&) = delete;

  // The whole screen for window 0, else the window's part of it, cut to
  // the screen. Without an X display, or when the server refuses, the
  // picture says why.
  image::Picture Take(unsigned long window) override;

 private:
  struct Connection;
  std::unique_ptr<Connection> connection_;
};

}  // namespace desktop::linux_impl
