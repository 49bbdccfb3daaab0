// Programs we did not write take the desktop's keys on Wayland, under a
// headless sway of the test's own: Debian's foot running `cat > FILE`, and
// a Qt 6 program native on Wayland (the tests' own editor, which writes
// what it shows). The same printable keys as the contract's, shifted ones
// among them, give the characters a US keyboard types, read back from the
// file each writes.
#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "input_kinds.h"
#include "us_strokes.h"
#include "wait_for.h"

namespace {

namespace fs = std::filesystem;

// The process of the view that sway has focused; 0 when none, or sway does
// not say.
pid_t FocusedPid(const HeadlessSway& sway) {
  const auto tree = sway.Message({"-t", "get_tree"});
  if (!tree) return 0;
  const auto root = nlohmann::json::parse(*tree, nullptr, false);
  if (root.is_discarded()) return 0;
  std::function<pid_t(const nlohmann::json&)> find = [&](const nlohmann::json& node) -> pid_t {
    if (node.value("focused", false) && node.contains("pid")) return node["pid"].get<pid_t>();
    for (const char* children : {"nodes", "floating_nodes"}) {
      if (!node.contains(children)) continue;
      for (const auto& child : node[children]) {
        if (const pid_t pid = find(child)) return pid;
      }
    }
    return 0;
  };
  return find(root);
}

std::string FileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class WaylandPrograms : public testing::Test {
 protected:
  void Press(const Stroke& stroke) {
    auto& server = rig.Server();
    if (stroke.shifted) server.Key(vk::Shift, false);
    server.Key(stroke.key.code, false);
    server.Key(stroke.key.code, true);
    if (stroke.shifted) server.Key(vk::Shift, true);
  }
  // Types into the program once sway has given its view the keyboard, a
  // line at a time, and expects the file to come to hold each line before
  // the next is typed. A run presses a key a tick; typed flat out, the keys
  // would reach the compositor faster than a program busy drawing reads
  // them, and wlroots (libwayland-server 1.21) disconnects a client whose
  // socket it finds full.
  void TypeInto(pid_t program, const fs::path& file) {
    ASSERT_TRUE(WaitFor([&] { return FocusedPid(rig.Sway()) == program; }, 15000)) << "the program's view has no focus";
    constexpr std::size_t kPerLine = 20;
    const auto strokes = UsStrokes(400, true);
    for (std::size_t from = 0; from < strokes.size(); from += kPerLine) {
      const std::vector<Stroke> line(strokes.begin() + static_cast<std::ptrdiff_t>(from),
                                     strokes.begin() + static_cast<std::ptrdiff_t>(std::min(from + kPerLine, strokes.size())));
      for (const Stroke& stroke : line) Press(stroke);
      rig.Server().Key(vk::Return, false);
      rig.Server().Key(vk::Return, true);
      const std::vector<Stroke> typed(strokes.begin(), strokes.begin() + static_cast<std::ptrdiff_t>(from + line.size()));
      const std::string expected = TypedText(typed, kPerLine);
      ASSERT_TRUE(WaitFor([&] { return FileText(file) == expected; }, 10000))
          << "typed:\n" << expected << "written:\n" << FileText(file) << "\nthe program "
          << (kill(program, 0) == 0 ? "runs" : "has ended") << ", sway's view of it "
          << (FocusedPid(rig.Sway()) == program ? "has the focus" : "has no focus") << "\n" << rig.Errors()
          << "--- sway\n" << rig.Sway().Log();
    }
  }

  WaylandRig rig{fs::temp_directory_path() / RunName("tessarin-wlprograms")};
};

TEST_F(WaylandPrograms, FootRunningCatWritesWhatWasTyped) {
  const fs::path file = rig.Work() / "typed.txt";
  const pid_t foot = rig.Start("/usr/bin/foot", {"sh", "-c", "exec cat > '" + file.string() + "'"});
  TypeInto(foot, file);
}

#ifdef QTTEXTLOG_EXE
TEST_F(WaylandPrograms, QtProgramOnWaylandShowsWhatWasTyped) {
  const fs::path file = rig.Work() / "typed.txt";
  const pid_t qt = rig.Start(QTTEXTLOG_EXE, {}, {"QT_QPA_PLATFORM=wayland", "QTTEXTLOG_FILE=" + file.string()});
  TypeInto(qt, file);
}
#endif

}  // namespace
