#include "platform/desktop/linux/x11/x11_properties.h"

#include <X11/Xlib.h>

namespace desktop::linux_impl {
namespace {

// The server's answer to a property request; its data is freed with it.
struct Reply {
  Reply() = default;
  Reply(const Reply&) = delete;
  Reply& operator=(const Reply&) = delete;
  ~Reply() {
    if (data) XFree(data);
  }

  // Whether it holds 32-bit values of the type asked.
  bool Holds(Atom asked) const { return data && type == asked && format == 32; }
  const unsigned long* Values() const { return reinterpret_cast<const unsigned long*>(data); }

  Atom type = None;  // None: the window lacks the property
  int format = 0;
  unsigned long count = 0;
  unsigned char* data = nullptr;
};

// The first `length` 32-bit units of the property; false when the request
// fails (the window is gone).
bool Read(Display* d, Window w, Atom property, Atom type, long length, Reply& reply) {
  unsigned long after = 0;
  return XGetWindowProperty(d, w, property, 0, length, False, type, &reply.type, &reply.format, &reply.count, &after,
                            &reply.data) == Success;
}

}  // namespace

bool HasProperty(Display* d, unsigned long window, unsigned long property) {
  Reply reply;
  return Read(d, window, property, AnyPropertyType, 0, reply) && reply.type != None;
}

std::optional<unsigned long> PropertyValue(Display* d, unsigned long window, unsigned long property,
                                           unsigned long type) {
  Reply reply;
  if (!Read(d, window, property, type, 1, reply) || !reply.Holds(type) || reply.count != 1) return std::nullopt;
  return reply.Values()[0];
}

std::vector<unsigned long> PropertyValues(Display* d, unsigned long window, unsigned long property,
                                          unsigned long type, long most) {
  Reply reply;
  if (!Read(d, window, property, type, most, reply) || !reply.Holds(type)) return {};
  return std::vector<unsigned long>(reply.Values(), reply.Values() + reply.count);
}

}  // namespace desktop::linux_impl
