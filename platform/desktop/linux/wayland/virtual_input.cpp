#include "platform/desktop/linux/wayland/virtual_input.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <bitset>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/desktop/linux/wayland/own_keymap.h"
#include "virtual-keyboard-unstable-v1-client-protocol.h"
#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"

namespace desktop::linux_impl {
namespace {

using Clock = std::chrono::steady_clock;

// libwayland-client 1.21 keeps a request in a ring of 4096 bytes and, when
// the ring is full, flushes it itself; a socket full at that moment ends
// the connection. Each request here is at most 32 bytes (the keymap's file
// goes beside them), so the ring is sent, waiting for the socket where it
// must, before it holds this much.
constexpr std::size_t kRequestBytes = 32;
constexpr std::size_t kSendAt = 3072;
// A compositor that reads nothing of ours for this long is taken for gone.
constexpr auto kPatience = std::chrono::seconds(10);

}  // namespace

struct VirtualInput::Connection {
  ~Connection() {
    if (state) xkb_state_unref(state);
    if (!display) return;
    // The compositor is left with no key down and no modifier in force.
    for (std::size_t code = 0; code < pressed.size(); ++code) {
      if (pressed[code] && Room(1)) {
        zwp_virtual_keyboard_v1_key(keyboard, Time(), static_cast<std::uint32_t>(code) - 8,
                                    WL_KEYBOARD_KEY_STATE_RELEASED);
      }
    }
    if (keyboard && Room(1)) zwp_virtual_keyboard_v1_modifiers(keyboard, 0, 0, 0, 0);
    // Each object destroyed with a word to the compositor while it listens,
    // and let go of without one once it is gone.
    const auto destroy = [this](auto* object, void (*request)(decltype(object))) {
      if (!object) return;
      if (Room(1)) {
        request(object);
      } else {
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(object));
      }
    };
    destroy(pointer, zwlr_virtual_pointer_v1_destroy);
    destroy(keyboard, zwp_virtual_keyboard_v1_destroy);
    destroy(pointers, zwlr_virtual_pointer_manager_v1_destroy);
    // These three tell the compositor nothing when destroyed.
    if (keyboards) zwp_virtual_keyboard_manager_v1_destroy(keyboards);
    if (seat) wl_seat_destroy(seat);
    if (registry) wl_registry_destroy(registry);
    if (!gone) wl_display_flush(display);
    wl_display_disconnect(display);
  }

  std::uint32_t Time() const {
    return static_cast<std::uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
  }

  // The keymap in a memory file, given to the keyboard.
  bool SendKeymap() {
    const std::string& text = keymap->Text();
    const int fd = memfd_create("tessarin-keymap", MFD_CLOEXEC);
    if (fd < 0) return false;
    const std::size_t size = text.size() + 1;  // with its closing NUL, as compositors read it
    bool written = ftruncate(fd, static_cast<off_t>(size)) == 0;
    for (std::size_t done = 0; written && done < size;) {
      const ssize_t n = pwrite(fd, text.c_str() + done, size - done, static_cast<off_t>(done));
      written = n > 0;
      if (written) done += static_cast<std::size_t>(n);
    }
    if (written) {
      // The request takes a copy of the file descriptor.
      zwp_virtual_keyboard_v1_keymap(keyboard, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<std::uint32_t>(size));
    }
    close(fd);
    return written;
  }

  void SendModifiers() {
    zwp_virtual_keyboard_v1_modifiers(keyboard, xkb_state_serialize_mods(state, XKB_STATE_MODS_DEPRESSED),
                                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LATCHED),
                                      xkb_state_serialize_mods(state, XKB_STATE_MODS_LOCKED),
                                      xkb_state_serialize_layout(state, XKB_STATE_LAYOUT_EFFECTIVE));
  }

  // Room for so many requests more in the ring; false once the connection
  // is gone.
  bool Room(std::size_t requests) {
    if (gone) return false;
    if (queued + requests * kRequestBytes > kSendAt && !Flush()) return false;
    queued += requests * kRequestBytes;
    return true;
  }

  // Sends all that is queued, waiting while the socket is full (no busy
  // wait: poll for room); then takes in what the compositor sent, which
  // tells of an error and of the connection's end. False once it is gone.
  bool Flush() {
    if (gone) return false;
    const int fd = wl_display_get_fd(display);
    const auto until = Clock::now() + kPatience;
    while (wl_display_flush(display) < 0) {
      if (errno != EAGAIN) return Gone("композитор Wayland закрыл связь");
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      if (left <= 0) return Gone("композитор Wayland " + std::to_string(kPatience.count()) + " с не читает ввод");
      pollfd p{fd, POLLOUT, 0};
      const int ready = poll(&p, 1, static_cast<int>(left));
      if (ready < 0 && errno != EINTR) return Gone("связь с композитором Wayland сломалась");
      if (ready > 0 && (p.revents & (POLLHUP | POLLERR))) return Gone("композитор Wayland закрыл связь");
    }
    queued = 0;
    return TakeWhatCame();
  }

  // Reads and handles the events that came, without waiting for any.
  bool TakeWhatCame() {
    if (wl_display_dispatch_pending(display) < 0) return Gone("композитор Wayland закрыл связь");
    if (wl_display_prepare_read(display) != 0) return true;  // events queued meanwhile: handled next time
    pollfd p{wl_display_get_fd(display), POLLIN, 0};
    if (poll(&p, 1, 0) <= 0) {
      wl_display_cancel_read(display);
      return true;
    }
    if (wl_display_read_events(display) < 0 || wl_display_dispatch_pending(display) < 0)
      return Gone("композитор Wayland закрыл связь");
    return true;
  }

  // Marks the connection gone and tells why, once, with the compositor's
  // own complaint where it sent one.
  bool Gone(std::string why) {
    if (gone) return false;
    gone = true;
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
    if (interface) why += std::string(": ошибка ") + std::to_string(code) + " в " + interface->name;
    if (lost) lost(why);
    return false;
  }

  // The first seat and the two managers, bound as the registry names them.
  static void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface, std::uint32_t) {
    auto* c = static_cast<Connection*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !c->seat) {
      c->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, zwp_virtual_keyboard_manager_v1_interface.name) == 0 && !c->keyboards) {
      c->keyboards = static_cast<zwp_virtual_keyboard_manager_v1*>(
          wl_registry_bind(registry, name, &zwp_virtual_keyboard_manager_v1_interface, 1));
    } else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0 && !c->pointers) {
      c->pointers = static_cast<zwlr_virtual_pointer_manager_v1*>(
          wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
    }
  }
  static void GlobalRemove(void*, wl_registry*, std::uint32_t) {}
  static constexpr wl_registry_listener kRegistryListener = {Global, GlobalRemove};

  std::mutex mutex;  // Key, MovePointer and Send on one thread, UploadKeymap on another
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_seat* seat = nullptr;
  zwp_virtual_keyboard_manager_v1* keyboards = nullptr;
  zwlr_virtual_pointer_manager_v1* pointers = nullptr;
  zwp_virtual_keyboard_v1* keyboard = nullptr;
  zwlr_virtual_pointer_v1* pointer = nullptr;
  std::unique_ptr<OwnKeymap> keymap;
  xkb_state* state = nullptr;
  std::bitset<1024> pressed;  // by XKB keycode
  Lost lost;
  bool gone = false;
  bool holding = false;
  std::size_t queued = 0;  // bytes of requests not sent yet, at most
  const Clock::time_point start = Clock::now();
};

namespace {

std::string DisplayNamed() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  return name && *name ? std::string("WAYLAND_DISPLAY=«") + name + "»" : std::string("(WAYLAND_DISPLAY не задан)");
}

}  // namespace

VirtualInput::VirtualInput(std::unique_ptr<Connection> connection) : c_(std::move(connection)) {}
VirtualInput::~VirtualInput() = default;

VirtualInput::Opening VirtualInput::Open(Lost lost) {
  auto c = std::make_unique<Connection>();
  c->lost = std::move(lost);
  std::string problem;
  c->keymap = OwnKeymap::Make(problem);
  if (!c->keymap) return {nullptr, "нет ввода: " + problem};
  c->display = wl_display_connect(nullptr);
  if (!c->display) return {nullptr, "нет связи с композитором Wayland " + DisplayNamed()};
  c->registry = wl_display_get_registry(c->display);
  wl_registry_add_listener(c->registry, &Connection::kRegistryListener, c.get());
  if (wl_display_roundtrip(c->display) < 0) {
    c->gone = true;
    return {nullptr, "композитор Wayland " + DisplayNamed() + " не ответил"};
  }
  std::string missing;
  if (!c->seat) missing = "wl_seat";
  if (!c->keyboards) missing += std::string(missing.empty() ? "" : " и ") + "zwp_virtual_keyboard_manager_v1";
  if (!missing.empty()) return {nullptr, "нет ввода: композитор Wayland не даёт " + missing + " (клавиатуры wlroots)", true};
  c->keyboard = zwp_virtual_keyboard_manager_v1_create_virtual_keyboard(c->keyboards, c->seat);
  if (!c->SendKeymap()) return {nullptr, "нет ввода: раскладку не передать композитору Wayland: " + std::string(std::strerror(errno))};
  if (c->pointers) c->pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(c->pointers, c->seat);
  c->state = xkb_state_new(c->keymap->Keymap());
  if (!c->state) return {nullptr, "нет ввода: xkbcommon не создал состояние клавиатуры"};
  // The keyboard and the pointer are made, or refused, before the first launch.
  if (wl_display_roundtrip(c->display) < 0) {
    c->gone = true;
    const wl_interface* interface = nullptr;
    std::uint32_t id = 0;
    const std::uint32_t code = wl_display_get_protocol_error(c->display, &interface, &id);
    return {nullptr, "нет ввода: композитор Wayland отказал" +
                         (interface ? std::string(": ошибка ") + std::to_string(code) + " в " + interface->name
                                    : std::string())};
  }
  return {std::unique_ptr<VirtualInput>(new VirtualInput(std::move(c))), {}};
}

void VirtualInput::Key(std::uint8_t virtualKey, bool keyUp) {
  std::lock_guard lock(c_->mutex);
  const std::uint32_t code = c_->keymap->KeycodeOf(virtualKey);
  if (code == 0 || code >= c_->pressed.size() || !c_->Room(2)) return;
  zwp_virtual_keyboard_v1_key(c_->keyboard, c_->Time(), code - 8,
                              keyUp ? WL_KEYBOARD_KEY_STATE_RELEASED : WL_KEYBOARD_KEY_STATE_PRESSED);
  c_->pressed[code] = !keyUp;
  if (xkb_state_update_key(c_->state, code, keyUp ? XKB_KEY_UP : XKB_KEY_DOWN) != 0) c_->SendModifiers();
  if (keyUp && !c_->holding) c_->Flush();
}

void VirtualInput::MovePointer(int dx, int dy) {
  std::lock_guard lock(c_->mutex);
  if (!c_->pointer || !c_->Room(2)) return;
  zwlr_virtual_pointer_v1_motion(c_->pointer, c_->Time(), wl_fixed_from_int(dx), wl_fixed_from_int(dy));
  zwlr_virtual_pointer_v1_frame(c_->pointer);
  if (!c_->holding) c_->Flush();
}

void VirtualInput::Hold() {
  std::lock_guard lock(c_->mutex);
  c_->holding = true;
}

void VirtualInput::Send() {
  std::lock_guard lock(c_->mutex);
  c_->holding = false;
  c_->Flush();
}

void VirtualInput::UploadKeymap() {
  std::lock_guard lock(c_->mutex);
  if (!c_->Room(3) || !c_->SendKeymap()) return;
  // A program starts the new keymap with no modifier in force, and the
  // compositor tells it of them only when they change: a Shift held across
  // the upload would be lost to it. Told none, then those in force, it
  // hears of them again.
  zwp_virtual_keyboard_v1_modifiers(c_->keyboard, 0, 0, 0, 0);
  c_->SendModifiers();
  if (!c_->holding) c_->Flush();
}

bool VirtualInput::HasPointer() const { return c_->pointer != nullptr; }

}  // namespace desktop::linux_impl
