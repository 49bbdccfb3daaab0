#pragma once
// Each kind of window system the Linux desktop types into, as a test of
// keys and pointer moves meets it: a server of the test's own, the
// desktop's server for it, and the key-logging program of its own, copied
// under a name of this run's own and ended with the rig.
//   x11      an Xvfb, the desktop's X11 display, xkeylog
//   wayland  a headless sway run as nobody, the desktop's Wayland server
//            (opened before the program starts: the seat gains its keyboard
//            only then), wlkeylog
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "headless_sway.h"
#include "platform/desktop/linux/display_server.h"
#include "platform/desktop/linux/wayland/wayland_server.h"
#include "platform/desktop/linux/x11/x11_display.h"
#include "tied_start.h"
#include "xvfb_server.h"

// A name unique to this run of the tests, for a copy of a program.
inline std::string RunName(const std::string& name) {
  static int counter = 0;
  return name + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// A work folder of the test's own and the programs it starts there, which
// log into keylog.log.
class ProgramRig {
 public:
  explicit ProgramRig(std::filesystem::path work) : work_(std::move(work)) { std::filesystem::create_directories(work_); }
  virtual ~ProgramRig() {
    EndPrograms();
    std::error_code error;
    std::filesystem::remove_all(work_, error);
  }
  ProgramRig(const ProgramRig&) = delete;
  ProgramRig& operator=(const ProgramRig&) = delete;

  std::vector<std::string> Log() const {
    std::ifstream in(work_ / "keylog.log");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  std::vector<std::string> KeyLines() const {
    std::vector<std::string> keys;
    for (const auto& line : Log()) {
      if (line.starts_with("key ")) keys.push_back(line);
    }
    return keys;
  }
  const std::filesystem::path& Work() const { return work_; }

  // A program copied into the work folder under a name of this run's own
  // and started there with the variables given added to the environment;
  // it is killed with the rig, or by the system when the test's process
  // ends first.
  pid_t Start(const std::filesystem::path& program, const std::vector<std::string>& args,
              const std::vector<std::string>& variables = {}) {
    const std::filesystem::path copy = work_ / RunName(program.filename().string());
    std::filesystem::copy_file(program, copy);
    TiedStart start;
    start.argv = {copy.string()};
    start.argv.insert(start.argv.end(), args.begin(), args.end());
    for (char** e = environ; *e; ++e) start.environment.push_back(*e);
    start.environment.insert(start.environment.end(), variables.begin(), variables.end());
    start.dir = work_;
    start.out = work_ / (copy.filename().string() + ".out");
    start.err = work_ / (copy.filename().string() + ".err");
    const pid_t pid = StartTied(start);
    if (pid < 0) throw std::runtime_error("cannot start " + copy.string());
    started_.push_back(pid);
    outputs_.push_back(start.out);
    return pid;
  }
  // What the programs started printed on their standard error, each headed
  // by its name.
  std::string Errors() const {
    std::string text;
    for (auto path : outputs_) {
      path.replace_extension(".err");
      std::ifstream in(path);
      text += "--- " + path.filename().string() + "\n" + std::string(std::istreambuf_iterator<char>(in), {});
    }
    return text;
  }
  // What the program started last printed on its standard output.
  std::string LastOutput() const {
    if (outputs_.empty()) return {};
    std::ifstream in(outputs_.back());
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

 protected:
  // The programs end before the server they are clients of.
  void EndPrograms() {
    for (pid_t pid : started_) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    started_.clear();
  }

  std::filesystem::path work_;
  std::vector<pid_t> started_;
  std::vector<std::filesystem::path> outputs_;
};

class KindRig : public ProgramRig {
 public:
  using ProgramRig::ProgramRig;
  virtual desktop::linux_impl::DisplayServer& Server() = 0;
  // Starts the key-logging program; its log's lines are read by Log.
  virtual void StartLogger() = 0;
  // The keysym a key line of the log names, read as the program saw it with
  // Shift held or not.
  virtual std::string Keysym(const std::string& line, bool shifted) const = 0;
};

class X11Rig : public KindRig {
 public:
  explicit X11Rig(std::filesystem::path work) : KindRig(std::move(work)) {}
  ~X11Rig() override { EndPrograms(); }
  desktop::linux_impl::DisplayServer& Server() override { return server_; }
  void StartLogger() override { Start(XKEYLOG_EXE, {}, {"XKEYLOG_FILE=" + (work_ / "keylog.log").string()}); }
  // "key PLAIN SHIFTED KEYCODE": both keysyms of the key, whatever was held.
  std::string Keysym(const std::string& line, bool shifted) const override {
    std::istringstream words(line.substr(4));
    std::string plain, withShift;
    words >> plain >> withShift;
    return shifted ? withShift : plain;
  }

 private:
  XvfbServer x_;
  desktop::X11Display server_;
};

class WaylandRig : public KindRig {
 public:
  explicit WaylandRig(std::filesystem::path work, const HeadlessSway::Options& options = Borderless())
      : KindRig(std::move(work)), sway_(options), opening_(desktop::linux_impl::OpenWaylandServer()) {
    if (!opening_.server) throw std::runtime_error("no Wayland server: " + opening_.problem);
  }
  ~WaylandRig() override { EndPrograms(); }
  desktop::linux_impl::DisplayServer& Server() override { return *opening_.server; }
  // Its window as large as the output: sway centres a smaller one in its
  // tile, and the pointer would have to find it.
  void StartLogger() override {
    Start(WLKEYLOG_EXE, {}, {"WLKEYLOG_FILE=" + (work_ / "keylog.log").string(), "WLKEYLOG_SIZE=1280x800"});
  }
  // A tile with no border or title: a window's surface stays at the
  // output's top left from the moment it is mapped.
  static HeadlessSway::Options Borderless() {
    HeadlessSway::Options options;
    options.moreConfig = "default_border none";
    return options;
  }
  // "key SYM KEYCODE": the keysym as the keymap and the modifiers in force gave it.
  std::string Keysym(const std::string& line, bool) const override {
    std::istringstream words(line.substr(4));
    std::string sym;
    words >> sym;
    return sym;
  }
  HeadlessSway& Sway() { return sway_; }

 private:
  HeadlessSway sway_;
  desktop::linux_impl::WaylandOpening opening_;
};

struct InputKind {
  const char* name;
  std::function<std::unique_ptr<KindRig>(const std::filesystem::path& work)> make;
};

// A kind is shown by its name.
inline void PrintTo(const InputKind& kind, std::ostream* out) { *out << kind.name; }

inline std::vector<InputKind> InputKinds() {
  return {
      {"x11", [](const std::filesystem::path& work) { return std::make_unique<X11Rig>(work); }},
      {"wayland", [](const std::filesystem::path& work) { return std::make_unique<WaylandRig>(work); }},
  };
}
