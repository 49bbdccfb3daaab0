#include "platform/desktop/linux/wayland/session_bus.h"

#include <cstring>

namespace desktop::linux_impl {

SessionBus OpenSessionBus(std::string& problem) {
  sd_bus* bus = nullptr;
  const int status = sd_bus_open_user(&bus);
  if (status < 0) {
    problem = "нет сеансовой шины D-Bus: " + std::string(std::strerror(-status));
    return nullptr;
  }
  return SessionBus(bus);
}

std::string OwnerOf(sd_bus* bus, const char* name) {
  sd_bus_error error = SD_BUS_ERROR_NULL;
  sd_bus_message* reply = nullptr;
  std::string owner;
  if (sd_bus_call_method(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
                         &error, &reply, "s", name) >= 0) {
    const char* unique = nullptr;
    if (sd_bus_message_read(reply, "s", &unique) >= 0 && unique) owner = unique;
  }
  sd_bus_message_unref(reply);
  sd_bus_error_free(&error);
  return owner;
}

}  // namespace desktop::linux_impl
