#pragma once
// The X server of the program's own on Linux (own_display.h), with the one
// place where it touches the outside, the start of its program, given so
// that a test can put another in its place.
#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/desktop/own_display.h"

namespace desktop::linux_impl {

struct XServerStart {
  // Starts the server's program, argv[0] found on PATH, in a session of its
  // own (a terminal's Ctrl+C is the program's to act on, not the server's),
  // with SIGTERM sent to it as the thread that started it ends, the
  // descriptor kept open in it under its own number and every other one
  // closed, its standard error into the file log. The child's number, or -1
  // with the number of the failure in error.
  std::function<pid_t(const std::vector<std::string>& argv, int kept, const std::string& log, int& error)> start;
  std::string program = "Xvfb";
  // Room for the window, its list editor and the run's programs side by side.
  std::string screen = "1280x1024x24";
  int numberWaitMs = 10000;  // for the server to say its number
};

// Xvfb, started by fork and exec from the thread that calls it.
XServerStart RealXServerStart();

OwnDisplayOpening StartOwnXServer(const XServerStart& how);

// An authority file's one entry: the cookie for any host and any display
// (FamilyWild with an empty display number), so that the file is written
// before the server has picked its number.
std::string AuthorityEntry(const std::string& cookie);

// The names the server is known by in its folder.
inline constexpr const char* kAuthorityFile = "Xauthority";
inline constexpr const char* kServerLog = "xvfb.log";

}  // namespace desktop::linux_impl
