#pragma once
// A window manager on the test's X server, for the tests of the real
// program: twm, which focuses the window under the pointer, or openbox,
// an EWMH manager set to focus by click alone, so that a new window gets
// the focus only when it is asked for. Each is copied under a name of the
// run's own, with a configuration of its own in the run's folder.
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "file_bytes.h"
#include "wait_for.h"
#include "x_window_facts.h"

enum class Manager { Bare, Twm, Openbox };

inline const char* NameOf(Manager which) {
  switch (which) {
    case Manager::Bare: return "bare";
    case Manager::Twm: return "twm";
    case Manager::Openbox: return "openbox";
  }
  return "";
}

// Test names and messages name the manager.
inline void PrintTo(Manager which, std::ostream* out) { *out << NameOf(which); }

// Starts the manager (none for Bare) in the folder, copied as NAME-RUN, on
// DISPLAY's server. Null for Bare, and when the manager did not come up
// within ten seconds (Running then tells).
inline std::unique_ptr<ChildProcess> StartWindowManager(Manager which, const std::filesystem::path& work,
                                                        const std::string& run) {
  namespace fs = std::filesystem;
  if (which == Manager::Bare) return nullptr;
  const std::string copy = (work / (std::string(NameOf(which)) + "-" + run)).string();
  std::string command;
  if (which == Manager::Twm) {
    fs::copy_file("/usr/bin/twm", copy);
    // Windows placed where they ask to be, with no interactive placement
    // and its server grab; every text in the server's built-in font.
    std::string rc = "RandomPlacement\nUsePPosition \"on\"\nNoGrabServer\n";
    for (const char* font : {"TitleFont", "ResizeFont", "MenuFont", "IconFont", "IconManagerFont"}) {
      rc += std::string(font) + " \"fixed\"\n";
    }
    WriteBytes(work / "twmrc", rc);
    command = "LC_ALL=C exec '" + copy + "' -f '" + (work / "twmrc").string() + "' 2>/dev/null";
  } else {
    // Focus by click alone: a new window gets the focus only when asked for it.
    const std::string focusByClick =
        "<mousebind button=\"Left\" action=\"Press\"><action name=\"Focus\"/><action name=\"Raise\"/></mousebind>";
    WriteBytes(work / "rc.xml",
               "<?xml version=\"1.0\"?>\n<openbox_config xmlns=\"http://openbox.org/3.4/rc\">\n"
               "<focus><focusNew>no</focusNew><followMouse>no</followMouse></focus>\n"
               "<mouse><context name=\"Client\">" + focusByClick + "</context><context name=\"Frame\">" +
                   focusByClick + "</context></mouse>\n</openbox_config>\n");
    fs::copy_file("/usr/bin/openbox", copy);
    command = "exec '" + copy + "' --sm-disable --config-file '" + (work / "rc.xml").string() + "' >/dev/null 2>&1";
  }
  auto manager = std::make_unique<ChildProcess>("/bin/sh", std::vector<std::string>{"-c", command}, work);
  XWindowFacts facts;
  if (!WaitFor([&] { return facts.WindowManagerRunning(); }, 10000)) return nullptr;
  // A window shown while the manager still sets itself up can be lost to it.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  return manager;
}
