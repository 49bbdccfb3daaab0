#include "desktop/linux/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XRes.h>

#include <algorithm>
#include <map>

namespace desktop::linux_impl {
namespace {

// The process of each local client, by the base of its resource ids.
class ClientPids {
 public:
  explicit ClientPids(Display* d) {
    int event = 0, error = 0;
    if (!XResQueryExtension(d, &event, &error)) return;
    int count = 0;
    XResClient* clients = nullptr;
    if (!XResQueryClients(d, &count, &clients) || !clients) return;
    if (count > 0) mask_ = clients[0].resource_mask;
    XFree(clients);
    XResClientIdSpec all{None, XRES_CLIENT_ID_PID_MASK};
    long ids = 0;
    XResClientIdValue* values = nullptr;
    if (XResQueryClientIds(d, 1, &all, &ids, &values) != Success) return;
    for (long i = 0; i < ids; ++i) {
      const pid_t pid = XResGetClientPid(&values[i]);
      if (pid > 0) pids_[values[i].spec.client & ~mask_] = pid;
    }
    XResClientIdsDestroy(ids, values);
  }
  // The process whose connection created the window; 0 when not known.
  pid_t Of(Window w) const {
    if (mask_ == 0) return 0;
    auto it = pids_.find(w & ~mask_);
    return it == pids_.end() ? 0 : it->second;
  }

 private:
  XID mask_ = 0;
  std::map<XID, pid_t> pids_;
};

pid_t NetWmPid(Display* d, Window w, Atom pidAtom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  pid_t pid = 0;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
          Success &&
      data) {
    if (type == XA_CARDINAL && format == 32 && count == 1) pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    XFree(data);
  }
  return pid;
}

std::vector<Window> Children(Display* d, Window w) {
  std::vector<Window> out;
  Window root = 0, parent = 0;
  Window* list = nullptr;
  unsigned int n = 0;
  if (XQueryTree(d, w, &root, &parent, &list, &n) && list) {
    out.assign(list, list + n);
    XFree(list);
  }
  return out;
}

}  // namespace

std::vector<unsigned long> TopLevelWindowsOf(Display* d, const std::vector<pid_t>& pids) {
  std::vector<unsigned long> windows;
  if (pids.empty()) return windows;
  const ClientPids clients(d);
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  auto belongs = [&](Window w) {
    pid_t pid = clients.Of(w);
    if (pid == 0) pid = NetWmPid(d, w, pidAtom);
    return pid > 0 && std::find(pids.begin(), pids.end(), pid) != pids.end();
  };
  for (Window top : Children(d, DefaultRootWindow(d))) {
    if (belongs(top)) {
      windows.push_back(top);
      continue;
    }
    for (Window client : Children(d, top)) {
      if (belongs(client)) windows.push_back(client);
    }
  }
  return windows;
}

}  // namespace desktop::linux_impl
