#include "platform/desktop/linux/x11/x11_stop_key.h"

#include <X11/keysym.h>
#include <poll.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <utility>

namespace desktop {
namespace linux_impl {
namespace {

constexpr std::uint16_t kChord = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
// How long an order may wait for the thread; it answers at once unless the
// server does not.
constexpr auto kPatience = std::chrono::seconds(5);

template <class Reply>
struct Freed {
  Reply* reply;
  ~Freed() { std::free(reply); }
  Reply* operator->() const { return reply; }
  explicit operator bool() const { return reply != nullptr; }
};

// The keyboard map: the keysyms of each keycode.
class KeyMap {
 public:
  explicit KeyMap(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    min_ = setup->min_keycode;
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Freed<xcb_get_keyboard_mapping_reply_t> reply{
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, count), nullptr)};
    if (!reply) return;
    perCode_ = reply->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(reply.reply);
    syms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(reply.reply));
  }
  bool Carries(std::uint8_t keycode, xcb_keysym_t sym) const {
    if (keycode < min_ || perCode_ == 0) return false;
    const std::size_t at = static_cast<std::size_t>(keycode - min_) * perCode_;
    for (std::size_t k = 0; k < perCode_ && at + k < syms_.size(); ++k) {
      if (syms_[at + k] == sym) return true;
    }
    return false;
  }
  std::vector<std::uint8_t> KeycodesOf(xcb_keysym_t sym) const {
    std::vector<std::uint8_t> codes;
    if (perCode_ == 0) return codes;
    for (std::size_t code = 0; code * perCode_ < syms_.size(); ++code) {
      if (Carries(static_cast<std::uint8_t>(code + min_), sym)) codes.push_back(static_cast<std::uint8_t>(code + min_));
    }
    return codes;
  }

 private:
  std::uint8_t min_ = 0;
  std::size_t perCode_ = 0;
  std::vector<xcb_keysym_t> syms_;
};

// The modifier map: the keycodes bound to each of the eight modifiers.
class ModifierMap {
 public:
  explicit ModifierMap(xcb_connection_t* c) {
    Freed<xcb_get_modifier_mapping_reply_t> reply{
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr)};
    if (!reply) return;
    perModifier_ = reply->keycodes_per_modifier;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply.reply);
    codes_.assign(codes, codes + xcb_get_modifier_mapping_keycodes_length(reply.reply));
  }
  // The keycodes of the modifier with this one bit set; no zeros.
  std::vector<std::uint8_t> KeycodesOf(std::uint16_t mask) const {
    std::vector<std::uint8_t> codes;
    for (int modifier = 0; modifier < 8 && perModifier_ > 0; ++modifier) {
      if (mask != (1u << modifier)) continue;
      for (std::size_t k = 0; k < perModifier_ && modifier * perModifier_ + k < codes_.size(); ++k) {
        if (const xcb_keycode_t code = codes_[modifier * perModifier_ + k]) codes.push_back(code);
      }
    }
    return codes;
  }

 private:
  std::size_t perModifier_ = 0;
  std::vector<xcb_keycode_t> codes_;
};

// The modifiers that the lock keys set: Caps Lock's, and those that Num
// Lock and Scroll Lock are bound to on this server.
std::vector<std::uint16_t> LockModifiers(const ModifierMap& modifiers, const KeyMap& map) {
  std::vector<std::uint16_t> masks{XCB_MOD_MASK_LOCK};
  for (int modifier = 0; modifier < 8; ++modifier) {
    const auto mask = static_cast<std::uint16_t>(1u << modifier);
    if ((mask & (kChord | XCB_MOD_MASK_LOCK)) != 0) continue;
    for (const std::uint8_t code : modifiers.KeycodesOf(mask)) {
      if ((map.Carries(code, XK_Num_Lock) || map.Carries(code, XK_Scroll_Lock)) &&
          std::find(masks.begin(), masks.end(), mask) == masks.end()) {
        masks.push_back(mask);
      }
    }
  }
  return masks;
}

// XInput's opcode when the server sends raw key events to the root window
// whoever grabs the keyboard, 0 when it does not: XInput 2.1 and later do,
// for a client that says it speaks 2.1 or later, as this connection does
// here. Asked once a connection.
std::uint8_t RawKeysOpcode(xcb_connection_t* c) {
  const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
  if (!input || !input->present) return 0;
  Freed<xcb_input_xi_query_version_reply_t> reply{
      xcb_input_xi_query_version_reply(c, xcb_input_xi_query_version(c, 2, 2), nullptr)};
  const bool delivered =
      reply && (reply->major_version > 2 || (reply->major_version == 2 && reply->minor_version >= 1));
  return delivered ? input->major_opcode : 0;
}

// Selects the raw key events of the master keyboards on the root window,
// or none; the master's are one for each key, whichever device it came from.
bool SelectRawKeys(xcb_connection_t* c, xcb_window_t root, bool on) {
  struct {
    xcb_input_event_mask_t head;
    std::uint32_t mask;
  } select{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           on ? std::uint32_t{XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE} : 0u};
  xcb_generic_error_t* error = xcb_request_check(c, xcb_input_xi_select_events_checked(c, root, 1, &select.head));
  std::free(error);
  return error == nullptr;
}

}  // namespace

X11StopKey::X11StopKey(Pressed pressed) : pressed_(std::move(pressed)) {
  int screen = 0;
  connection_ = xcb_connect(nullptr, &screen);
  if (xcb_connection_has_error(connection_)) {
    xcb_disconnect(connection_);
    connection_ = nullptr;
    return;
  }
  auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection_));
  for (int i = 0; i < screen && roots.rem > 1; ++i) xcb_screen_next(&roots);
  root_ = roots.data->root;
  if (wake_.Open()) thread_ = std::thread([this] { Run(); });
}

X11StopKey::~X11StopKey() {
  if (thread_.joinable()) {
    Ask(kQuit);
    thread_.join();
  }
  if (connection_) xcb_disconnect(connection_);
}

std::string X11StopKey::Grab() {
  if (!thread_.joinable()) return "нет связи с X-сервером";
  return Ask(kGrab);
}

void X11StopKey::Release() {
  if (thread_.joinable()) Ask(kRelease);
}

std::string X11StopKey::Ask(Order order) {
  const auto wake = [this] {
    wake_.Signal();
    return true;
  };
  return handshake_.Ask(order, wake, kPatience, "X-сервер не ответил");
}

void X11StopKey::Run() {
  for (;;) {
    if (const int order = handshake_.TakeOrder()) {
      if (order == kGrab) {
        handshake_.Answer(TakeGrabs());
      } else {
        DropGrabs();
        handshake_.Answer("");
      }
      if (order == kQuit) return;
    }
    ReadEvents();
    const bool lost = xcb_connection_has_error(connection_) != 0;
    pollfd fds[2] = {{wake_.Fd(), POLLIN, 0}, {lost ? -1 : xcb_get_file_descriptor(connection_), POLLIN, 0}};
    poll(fds, 2, -1);
    wake_.Drain();
  }
}

// Every combination of the lock modifiers, so that the chord works whether
// Caps Lock, Num Lock or Scroll Lock is on. A grab that another client
// holds already is refused with BadAccess; then none is kept. Once all are
// held, the raw key events are read as well, where the server sends them.
std::string X11StopKey::TakeGrabs() {
  if (xcb_connection_has_error(connection_)) return "связь с X-сервером потеряна";
  if (!held_.empty()) return "";
  const KeyMap map(connection_);
  pauseKeys_ = map.KeycodesOf(XK_Pause);
  if (pauseKeys_.empty()) return "на клавиатуре X-сервера нет клавиши Pause";
  const ModifierMap modifiers(connection_);
  const std::vector<std::uint16_t> locks = LockModifiers(modifiers, map);
  std::vector<std::pair<Chord, xcb_void_cookie_t>> asked;
  for (std::uint8_t keycode : pauseKeys_) {
    for (unsigned combination = 0; combination < (1u << locks.size()); ++combination) {
      std::uint16_t modifiers = kChord;
      for (std::size_t bit = 0; bit < locks.size(); ++bit) {
        if (combination & (1u << bit)) modifiers |= locks[bit];
      }
      asked.emplace_back(Chord{keycode, modifiers},
                         xcb_grab_key_checked(connection_, 0, root_, modifiers, keycode, XCB_GRAB_MODE_ASYNC,
                                              XCB_GRAB_MODE_ASYNC));
    }
  }
  int refusal = 0;
  for (const auto& [chord, cookie] : asked) {
    if (xcb_generic_error_t* error = xcb_request_check(connection_, cookie)) {
      if (refusal == 0) refusal = error->error_code;
      std::free(error);
    } else {
      held_.push_back(chord);
    }
  }
  if (refusal == 0 && !xcb_connection_has_error(connection_)) {
    if (!rawOpcode_) rawOpcode_ = RawKeysOpcode(connection_);
    rawKeys_ = *rawOpcode_ != 0 && SelectRawKeys(connection_, root_, true);
    if (rawKeys_) {
      chord_ = RawChord(modifiers.KeycodesOf(XCB_MOD_MASK_CONTROL), modifiers.KeycodesOf(XCB_MOD_MASK_SHIFT),
                        pauseKeys_);
      // Control and Shift may be down already; the events tell of changes alone.
      Freed<xcb_query_keymap_reply_t> down{xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr)};
      if (down) chord_.Start(down->keys);
    }
    return "";
  }
  DropGrabs();
  return refusal == XCB_ACCESS ? "её держит другая программа"
         : refusal != 0        ? "X-сервер отказал, ошибка " + std::to_string(refusal)
                               : "связь с X-сервером потеряна";
}

// The grabs are gone once the server has answered a question asked after them.
void X11StopKey::DropGrabs() {
  const bool raw = std::exchange(rawKeys_, false);
  if (held_.empty() || xcb_connection_has_error(connection_)) {
    held_.clear();
    return;
  }
  if (raw) SelectRawKeys(connection_, root_, false);
  for (const Chord& chord : held_) xcb_ungrab_key(connection_, chord.keycode, root_, chord.modifiers);
  held_.clear();
  std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

// With raw key events, the chord's keys are followed from them and from
// the key events of the grab while it is active: the server sends no raw
// event to the client whose grab is active, but all the keyboard's key
// events instead. The press that makes the grab active comes both ways,
// and a Pause already down is not pressed again.
void X11StopKey::ReadEvents() {
  while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
    const int type = event->response_type & 0x7F;
    if (type == XCB_GE_GENERIC && rawKeys_) {
      const auto* raw = reinterpret_cast<const xcb_input_raw_key_press_event_t*>(event);
      if (raw->extension == *rawOpcode_ && raw->detail < 256) {
        const auto keycode = static_cast<std::uint8_t>(raw->detail);
        if (raw->event_type == XCB_INPUT_RAW_KEY_PRESS && chord_.Press(keycode) && pressed_) pressed_();
        if (raw->event_type == XCB_INPUT_RAW_KEY_RELEASE) chord_.Release(keycode);
      }
    } else if (type == XCB_KEY_PRESS && rawKeys_) {
      if (chord_.Press(reinterpret_cast<const xcb_key_press_event_t*>(event)->detail) && pressed_) pressed_();
    } else if (type == XCB_KEY_RELEASE && rawKeys_) {
      chord_.Release(reinterpret_cast<const xcb_key_release_event_t*>(event)->detail);
    } else if (type == XCB_KEY_PRESS && !held_.empty()) {
      const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
      const bool pause = std::find(pauseKeys_.begin(), pauseKeys_.end(), press->detail) != pauseKeys_.end();
      if (pause && (press->state & kChord) == kChord && pressed_) pressed_();
    }
    std::free(event);
  }
}

}  // namespace linux_impl
}  // namespace desktop
