#pragma once
// Driving the real program's window from outside, as a person would: its
// window found on the test's X server, given the keyboard, and keys typed
// with xdotool.
#include <chrono>
#include <string>
#include <thread>

#include "child_process.h"

// The id of the program's main window once it is on screen; empty when it
// did not come within ten seconds.
inline std::string WaitForMainWindow() {
  const std::string out =
      CommandOutput("timeout 10 xdotool search --sync --onlyvisible --name 'Tessarin \\(' 2>/dev/null | head -1");
  return out.substr(0, out.find('\n'));
}

// Gives the window the keyboard, as a click on it would.
inline void FocusWindow(const std::string& window) {
  CommandOutput("xdotool windowfocus --sync " + window + " 2>/dev/null");
}

// Types keys by their X names, one after the other, and lets the program
// take them in.
inline void TypeKeys(const std::string& keys) {
  CommandOutput("xdotool key --delay 150 " + keys);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
}

// The window's picture, as the screen shows it, written to a PNG file.
inline void WindowPicture(const std::string& window, const std::string& file) {
  CommandOutput("import -window " + window + " '" + file + "'");
}
