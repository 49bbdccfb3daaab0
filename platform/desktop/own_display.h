#pragma once
// An X server of the program's own (--xvfb): an Xvfb that picks a free
// display number itself (-displayfd), so that runs started at once on one
// host never take one number, and that lets in only those who hold its
// cookie (MIT-MAGIC-COOKIE-1, in an authority file of its own in a private
// folder). The program and what it launches use it as they would the
// display that -display names: DISPLAY and XAUTHORITY name it and its
// cookie. It is started before the program starts any thread, and it ends
// however the program ends: as the object goes (after the window and the
// run's programs), in the guardian once the program has gone, and, should
// both fail, by the system as the program's main thread ends. It never
// bears a run's mark, so a run's end never takes it from the run. Texts in
// UTF-8. Linux alone; nothing on Windows.
#include <functional>
#include <memory>
#include <string>

namespace desktop {

class OwnDisplay {
 public:
  // Ends the server and waits for it, and removes its folder.
  virtual ~OwnDisplay() = default;
  // ":N", the display the server took.
  virtual const std::string& Name() const = 0;
  // What ends the server and removes its folder from a process that is
  // not its parent, once the program has gone (the guardian's last work);
  // it touches only that server, never a process that took its number.
  virtual std::function<void()> EndFromElsewhere() const = 0;
};

struct OwnDisplayOpening {
  std::unique_ptr<OwnDisplay> display;  // nothing when none could be had
  std::string problem;                  // then why, in one line
};

// Starts the server and waits for the number it took; DISPLAY and
// XAUTHORITY name it from then on. From the main thread, before any other.
OwnDisplayOpening StartOwnDisplay();

}  // namespace desktop
