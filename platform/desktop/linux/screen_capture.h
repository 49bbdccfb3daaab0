#pragma once
// Pictures of the screen, or of the part of it that one top-level window
// covers, as the window system under the Linux desktop holds them. Whether
// a kind gives any is its row's to say (window_systems.h), never a guess
// from the environment; one that gives none says why at each picture.
#include <memory>
#include <string>

#include "platform/image/picture.h"

namespace desktop::linux_impl {

class ScreenCapture {
 public:
  virtual ~ScreenCapture() = default;
  // The whole screen for window 0, else the window's part of it, cut to
  // the screen; where none can be had, the picture says why.
  virtual image::Picture Take(unsigned long window) = 0;
};

// Pictures never had, for the reason given (one line of UTF-8).
std::unique_ptr<ScreenCapture> NoPictures(std::string reason);

}  // namespace desktop::linux_impl
