#include "platform/desktop/linux/wayland/sway/sway_windows.h"

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "platform/desktop/linux/x11/x11_clients.h"
#include "platform/desktop/linux/x11/x11_connection.h"

namespace desktop::linux_impl {
namespace {

using nlohmann::json;

// A window that vanished while it was looked at is no failure here.
std::int64_t IdOf(const json& node) {
  const auto id = node.find("id");
  return id != node.end() && id->is_number_integer() ? id->get<std::int64_t>() : 0;
}

// A node of the tree is a view (a program's window) when it names the
// shell it came by; the outputs, workspaces and splits name none.
bool IsView(const json& node) {
  const auto shell = node.find("shell");
  return shell != node.end() && shell->is_string();
}

pid_t PidOf(const json& node) {
  const auto pid = node.find("pid");
  return pid != node.end() && pid->is_number_integer() ? static_cast<pid_t>(pid->get<std::int64_t>()) : 0;
}

// An XWayland view names its X window; a Wayland one names none.
unsigned long XWindowOf(const json& node) {
  if (node.value("shell", "") != "xwayland") return 0;
  const auto window = node.find("window");
  return window != node.end() && window->is_number_unsigned() ? window->get<unsigned long>() : 0;
}

// Each node of the tree, the tree's own first, tiled and floating alike.
void ForEachNode(const json& node, const std::function<void(const json&)>& each) {
  if (!node.is_object()) return;
  each(node);
  for (const char* children : {"nodes", "floating_nodes"}) {
    const auto list = node.find(children);
    if (list == node.end() || !list->is_array()) continue;
    for (const auto& child : *list) ForEachNode(child, each);
  }
}

// The views of the tree, and the one that has the focus.
void Walk(const json& tree, std::map<std::int64_t, std::pair<pid_t, unsigned long>>& views, FocusedWindow& focused) {
  ForEachNode(tree, [&](const json& node) {
    if (!IsView(node)) return;
    const std::int64_t id = IdOf(node);
    views[id] = {PidOf(node), XWindowOf(node)};
    if (node.value("focused", false)) focused = FocusedWindow{static_cast<unsigned long>(id), PidOf(node)};
  });
}

std::string ConCriteria(std::int64_t id) { return "[con_id=" + std::to_string(id) + "] "; }

// Whether the container of the id is in the tree at the place, to the pixel.
bool AtPlace(const json& tree, std::int64_t id, const OwnWindowPlace& place) {
  bool at = false;
  ForEachNode(tree, [&](const json& node) {
    if (IdOf(node) != id) return;
    const auto rect = node.find("rect");
    at = rect != node.end() && rect->is_object() && rect->value("x", -1) == place.left &&
         rect->value("y", -1) == place.top && rect->value("width", -1) == place.width &&
         rect->value("height", -1) == place.height;
  });
  return at;
}

}  // namespace

SwayWindows::Options SwayWindows::FromEnvironment() {
  const char* display = std::getenv("DISPLAY");
  return Options{SwaySocketPath(), getpid(), display ? display : ""};
}

SwayWindows::SwayWindows(const Options& options)
    : options_(options), events_(options.socketPath), commands_(options.socketPath) {
  if (!events_.Connected() || !commands_.Connected() || !wake_.Open()) return;
  const auto subscribed = events_.Ask(kSwaySubscribe, R"(["window","workspace","input"])");
  if (!subscribed || !subscribed->is_object() || !subscribed->value("success", false)) return;
  ReadTree();
  if (!commands_.Connected()) return;
  watcher_ = std::thread([this] { Watch(); });
}

SwayWindows::~SwayWindows() {
  if (!watcher_.joinable()) return;
  ending_ = true;
  wake_.Signal();
  watcher_.join();
}

FocusedWindow SwayWindows::KeyFocus() {
  std::lock_guard lock(mutex_);
  return focused_;
}

void SwayWindows::FocusFirstWindowOf(std::function<bool(pid_t)> belongs) {
  {
    std::lock_guard lock(mutex_);
    belongs_ = std::move(belongs);
    ++wishes_;
  }
  wake_.Signal();
}

void SwayWindows::CloseWindowsOf(const std::vector<pid_t>& processes) {
  std::vector<std::int64_t> closed;
  std::vector<std::pair<std::int64_t, unsigned long>> xViews;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [id, view] : views_) {
      if (view.pid <= 0 || std::find(processes.begin(), processes.end(), view.pid) == processes.end()) continue;
      if (view.xWindow != 0) {
        xViews.emplace_back(id, view.xWindow);
      } else {
        closed.push_back(id);
      }
    }
  }
  for (const std::int64_t id : Closable(xViews)) closed.push_back(id);
  if (closed.empty()) return;
  std::string command;
  for (const std::int64_t id : closed) command += (command.empty() ? "" : "; ") + ConCriteria(id) + "kill";
  Command(command);
}

// The XWayland views whose X windows list WM_DELETE_WINDOW, asked of the
// X server on a connection of this call's own. None when that server
// cannot be reached: a close request could end the program unasked.
std::vector<std::int64_t> SwayWindows::Closable(const std::vector<std::pair<std::int64_t, unsigned long>>& xViews) {
  std::vector<std::int64_t> closable;
  if (xViews.empty() || options_.xDisplay.empty()) return closable;
  IgnoreVanishedWindows();
  Display* d = XOpenDisplay(options_.xDisplay.c_str());
  if (!d) return closable;
  bool lost = false;
  MarkLostWhenServerGoes(d, &lost);
  const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  for (const auto& [id, window] : xViews) {
    if (lost) break;
    if (ListsProtocol(d, window, deleteWindow)) closable.push_back(id);
  }
  if (lost) return {};
  XCloseDisplay(d);
  return closable;
}

void SwayWindows::PlaceOwnWindow(const OwnWindowPlace& place) {
  {
    std::lock_guard lock(mutex_);
    place_ = place;
    placed_ = 0;
  }
  wake_.Signal();
}

void SwayWindows::OnKeymapReplaced(std::function<void()> replaced) {
  std::lock_guard lock(mutex_);
  keymapReplaced_ = std::move(replaced);
}

void SwayWindows::Watch() {
  while (!ending_) {
    pollfd fds[2] = {{wake_.Fd(), POLLIN, 0}, {events_.Fd(), POLLIN, 0}};
    int timeout = -1;
    if (placeChecks_ > 0) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(placeCheckAt_ - std::chrono::steady_clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    if (poll(fds, 2, timeout) < 0 && errno != EINTR) break;
    if (ending_) break;
    if (placeChecks_ > 0 && std::chrono::steady_clock::now() >= placeCheckAt_) CheckPlace();
    if (fds[0].revents != 0) {
      wake_.Drain();
      GiveFocusIfDue(std::nullopt);
      PlaceIfDue();
    }
    if (fds[1].revents != 0) {
      while (std::optional<SwayFrame> event = events_.Read(std::chrono::milliseconds(0))) Handle(*event);
      if (!events_.Connected()) break;
    }
  }
  // sway went: nothing it told holds any more.
  std::lock_guard lock(mutex_);
  views_.clear();
  focused_ = {};
}

void SwayWindows::Handle(const SwayFrame& event) {
  if (!event.payload.is_object()) return;
  const std::string change = event.payload.value("change", "");
  bool keymapReplaced = false;
  switch (event.type) {
    case kSwayWindowEvent:
      OnWindowEvent(event.payload);
      break;
    case kSwayWorkspaceEvent:
      // A workspace focused or emptied moves the focus with no window
      // event when it holds no view: the tree tells where it is now.
      ReadTree();
      // A reload replaces the keyboards' keymaps with the configuration's.
      keymapReplaced = change == "reload";
      break;
    case kSwayInputEvent:
      keymapReplaced = change == "xkb_keymap";
      break;
    default:
      break;
  }
  if (!keymapReplaced) return;
  std::function<void()> replaced;
  {
    std::lock_guard lock(mutex_);
    replaced = keymapReplaced_;
  }
  if (replaced) replaced();
}

// new, focus and close tell of the views and the focus; when the last view
// goes, close alone comes and the focus is on no view.
void SwayWindows::OnWindowEvent(const json& event) {
  const auto container = event.find("container");
  if (container == event.end() || !IsView(*container)) return;
  const std::int64_t id = IdOf(*container);
  const std::string change = event.value("change", "");
  const View view{PidOf(*container), XWindowOf(*container)};
  std::int64_t before = 0;
  {
    std::lock_guard lock(mutex_);
    if (change == "close") {
      views_.erase(id);
      if (focused_.window == static_cast<unsigned long>(id)) focused_ = {};
      // The own window shown again is a new view, to be placed again.
      if (placed_ == id) placed_ = 0;
      return;
    }
    views_[id] = view;
    before = static_cast<std::int64_t>(focused_.window);
    if (change == "focus") focused_ = FocusedWindow{static_cast<unsigned long>(id), view.pid};
  }
  if (change != "new") return;
  GiveFocusIfDue(id);
  PlaceIfDue();
  // sway gives the new view the focus. One that is not the last launch's
  // (nor the program's own) does not take it from the last launch's view.
  if (before != 0 && before != id) {
    pid_t beforePid = 0;
    {
      std::lock_guard lock(mutex_);
      const auto it = views_.find(before);
      if (it == views_.end()) return;
      beforePid = it->second.pid;
    }
    if (view.pid != options_.ownPid && OfLastLaunch(beforePid) && !OfLastLaunch(view.pid)) {
      Command(ConCriteria(before) + "focus");
    }
  }
}

void SwayWindows::ReadTree() {
  std::optional<json> tree;
  {
    std::lock_guard lock(commandMutex_);
    tree = commands_.Ask(kSwayGetTree, "");
  }
  if (!tree) return;
  std::map<std::int64_t, std::pair<pid_t, unsigned long>> found;
  FocusedWindow focused;
  Walk(*tree, found, focused);
  std::lock_guard lock(mutex_);
  views_.clear();
  for (const auto& [id, view] : found) views_[id] = View{view.first, view.second};
  focused_ = focused;
}

// A new wish looks at the views already there first, oldest first (sway
// numbers its containers as it makes them), since the program may have
// shown its window before the wish was made; from then on at each new
// view. The first that belongs gets the focus, and no later one.
void SwayWindows::GiveFocusIfDue(std::optional<std::int64_t> newView) {
  std::function<bool(pid_t)> belongs;
  std::uint64_t wish = 0;
  std::vector<std::pair<std::int64_t, pid_t>> candidates;
  {
    std::lock_guard lock(mutex_);
    wish = wishes_;
    belongs = belongs_;
    if (belongs && lookedAt_ != wish) {
      for (const auto& [id, view] : views_) candidates.emplace_back(id, view.pid);
    } else if (belongs && newView) {
      if (const auto it = views_.find(*newView); it != views_.end()) candidates.emplace_back(*newView, it->second.pid);
    }
  }
  if (lastOf_ != wish) {
    // The launch made last is another now.
    last_ = belongs;
    lastOf_ = wish;
    lastAnswers_.clear();
  }
  if (!belongs) return;
  lookedAt_ = wish;
  for (const auto& [id, pid] : candidates) {
    if (pid <= 0 || !OfLastLaunch(pid)) continue;
    Command(ConCriteria(id) + "focus");
    std::lock_guard lock(mutex_);
    if (wishes_ == wish) belongs_ = nullptr;
    return;
  }
}

bool SwayWindows::OfLastLaunch(pid_t pid) {
  if (!last_ || pid <= 0) return false;
  const auto [it, added] = lastAnswers_.try_emplace(pid, false);
  if (added) it->second = last_(pid);
  return it->second;
}

// The own window is placed once it is there, and again for each new place
// asked: a view that its program cannot place is tiled by sway. It is the
// oldest view of the own process; the boxes it opens later are left to sway.
void SwayWindows::PlaceIfDue() {
  OwnWindowPlace place;
  std::int64_t own = 0;
  {
    std::lock_guard lock(mutex_);
    if (!place_ || placed_ != 0) return;
    for (const auto& [id, v] : views_) {
      if (v.pid != options_.ownPid) continue;
      own = id;
      break;
    }
    if (own == 0) return;
    place = *place_;
    placed_ = own;
  }
  Place(own, place);
  placeChecks_ = kPlaceChecks;
  placeCheckAt_ = std::chrono::steady_clock::now() + kPlaceCheckEvery;
}

void SwayWindows::Place(std::int64_t view, const OwnWindowPlace& place) {
  Command(ConCriteria(view) + "border none, floating enable, resize set " + std::to_string(place.width) + " " +
          std::to_string(place.height) + ", move absolute position " + std::to_string(place.left) + " " +
          std::to_string(place.top) + (place.onTop ? ", sticky enable" : ", sticky disable"));
}

// A view placed as it is mapped may still take the size of the tile it was
// mapped in, once sway lays out what it had under way: it is looked at a
// moment later, and placed again until it is where it is to be.
void SwayWindows::CheckPlace() {
  --placeChecks_;
  placeCheckAt_ = std::chrono::steady_clock::now() + kPlaceCheckEvery;
  std::optional<OwnWindowPlace> place;
  std::int64_t own = 0;
  {
    std::lock_guard lock(mutex_);
    place = place_;
    own = placed_;
  }
  if (!place || own == 0) {
    placeChecks_ = 0;
    return;
  }
  std::optional<json> tree;
  {
    std::lock_guard lock(commandMutex_);
    tree = commands_.Ask(kSwayGetTree, "");
  }
  if (!tree || AtPlace(*tree, own, *place)) {
    placeChecks_ = 0;
    return;
  }
  Place(own, *place);
}

// A command about a view that went meanwhile fails, and nothing is lost by it.
void SwayWindows::Command(const std::string& command) {
  std::lock_guard lock(commandMutex_);
  commands_.Ask(kSwayRunCommand, command);
}

std::unique_ptr<WaylandWindows> OpenSwayWindows() {
  const SwayWindows::Options options = SwayWindows::FromEnvironment();
  if (options.socketPath.empty()) return nullptr;
  auto windows = std::make_unique<SwayWindows>(options);
  if (!windows->Usable()) return nullptr;
  return windows;
}

}  // namespace desktop::linux_impl
