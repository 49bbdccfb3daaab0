#include "platform/desktop/linux/x11/x11_pings.h"

#include <X11/Xlib.h>

#include <algorithm>
#include <set>

#include "platform/desktop/linux/x11/x11_connection.h"
#include "platform/desktop/linux/x11/x11_windows.h"

namespace desktop::linux_impl {
namespace {

bool Viewable(Display* d, Window w) {
  XWindowAttributes attributes{};
  return XGetWindowAttributes(d, w, &attributes) && attributes.map_state == IsViewable;
}

}  // namespace

WindowPings::WindowPings(const char* display) {
  d_ = XOpenDisplay(display);
  if (!d_) return;
  MarkLostWhenServerGoes(d_, &lost_);
  root_ = DefaultRootWindow(d_);
  ping_ = XInternAtom(d_, "_NET_WM_PING", False);
  pidAtom_ = XInternAtom(d_, "_NET_WM_PID", False);
  atoms_ = ClientAtoms::Intern(d_);
  clientMask_ = ClientMaskOf(d_);
  // A program answers to the root with the substructure masks: a client
  // that selects one of them hears it, beside the window manager.
  XSelectInput(d_, root_, SubstructureNotifyMask);
  XFlush(d_);
}

WindowPings::~WindowPings() {
  if (d_ && !lost_) XCloseDisplay(d_);
}

void WindowPings::ReadAnswers(std::chrono::steady_clock::time_point now) {
  while (!lost_ && XPending(d_) > 0) {
    XEvent event{};
    XNextEvent(d_, &event);
    if (event.type != ClientMessage || event.xclient.message_type != atoms_.protocols ||
        static_cast<unsigned long>(event.xclient.data.l[0]) != ping_) {
      continue;
    }
    const auto window = static_cast<unsigned long>(event.xclient.data.l[2]);
    for (auto it = heard_.lower_bound({window, 0}); it != heard_.end() && it->first.first == window; ++it) {
      it->second = now;
    }
  }
}

std::vector<Answers> WindowPings::Round(const std::vector<std::vector<pid_t>>& launches) {
  std::vector<Answers> out(launches.size());
  if (!d_ || lost_) return out;
  const auto now = std::chrono::steady_clock::now();
  ReadAnswers(now);
  if (lost_) return out;

  std::map<pid_t, std::size_t> launchOf;
  for (std::size_t i = 0; i < launches.size(); ++i) {
    for (const pid_t pid : launches[i]) launchOf[pid] = i;
  }
  const ClientPids pids(d_, clientMask_, pidAtom_);
  std::set<std::pair<unsigned long, pid_t>> seen;
  ++serial_;
  for (const Window child : ChildrenOf(d_, root_)) {
    const unsigned long managed = ManagedWindowIn(d_, child, atoms_);
    const Window top = managed ? managed : child;
    const pid_t pid = pids.Of(top);
    const auto it = launchOf.find(pid);
    if (it == launchOf.end() || !Viewable(d_, top)) continue;
    Answers& answers = out[it->second];
    if (!ListsProtocol(d_, top, ping_)) {
      if (answers.watch == Answers::Watch::NotKnown) answers.watch = Answers::Watch::NotWatched;
      continue;
    }
    answers.watch = Answers::Watch::Watched;
    seen.insert({top, pid});
    const auto heard = heard_.try_emplace({top, pid}, now).first->second;
    const auto silent = std::chrono::duration_cast<std::chrono::milliseconds>(now - heard).count();
    if (silent > answers.silentMs) {
      answers.silentMs = silent;
      answers.window = top;
    }
    SendClientMessage(d_, top, atoms_.protocols, {static_cast<long>(ping_), serial_, static_cast<long>(top)},
                      MessageTo::kWindow);
  }
  std::erase_if(heard_, [&](const auto& entry) { return seen.count(entry.first) == 0; });
  XFlush(d_);
  return out;
}

}  // namespace desktop::linux_impl
