#pragma once
// Keys and pointer moves into a wlroots compositor (sway, Hyprland, river,
// labwc, Wayfire) through its virtual keyboard (zwp_virtual_keyboard_v1)
// and virtual pointer (zwlr_virtual_pointer_v1), on a connection of their
// own to the compositor that WAYLAND_DISPLAY names.
//
// One keyboard and one pointer stand for the object's whole life, made when
// it is opened: a seat gains its keyboard only when a virtual one is made,
// and a program binds it later, so the keys of a keyboard made afterwards
// would be lost to the programs already running.
//
// The keyboard carries the program's own keymap, a US one compiled by
// xkbcommon from the evdev rules with the keys the Windows codes name added
// where the layout lacks them, so that a virtual key gives the same
// character whatever the user's layout is. The compositor takes no modifier
// state from a virtual keyboard's keys: it is kept here and told after each
// change, so that Ctrl+Shift+Pause can match a binding.
//
// A socket the compositor does not read for a moment is waited out; a
// connection the compositor ended, or one it read nothing from for ten
// seconds, is told once through the callback given, and the keys and moves
// after it go nowhere.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace desktop::linux_impl {

class VirtualInput {
 public:
  // Told once, on the thread that found it, why the connection is gone (one
  // line of UTF-8); it must not call the object back.
  using Lost = std::function<void(const std::string& why)>;
  struct Opening {
    std::unique_ptr<VirtualInput> input;  // nothing when no keyboard can be had
    std::string problem;                  // then why: one line of UTF-8 naming what is missing
    bool lacksDevices = false;            // the compositor answered, offering no such devices
  };

  // Connects, makes the keyboard (and the pointer, where the compositor
  // offers one) and gives the keyboard its keymap; the compositor has seen
  // all of it when this returns.
  static Opening Open(Lost lost = {});
  ~VirtualInput();
  VirtualInput(const VirtualInput&) = delete;
  VirtualInput& operator=(const VirtualInput&) = delete;

  // Presses or releases the key of a Windows virtual-key code; nothing for a
  // code with no key. A press goes out with its release, in one write, or
  // with all that Send sends.
  void Key(std::uint8_t virtualKey, bool keyUp);
  // Moves the pointer relative to where it is; nothing without a pointer.
  void MovePointer(int dx, int dy);
  // Keys and pointer moves made after Hold go out together at Send (a
  // hold of more than some ninety goes out in parts: libwayland's buffer
  // holds no more).
  void Hold();
  void Send();
  // Gives the keyboard its keymap again, and the modifiers in force, for a
  // compositor that has replaced it with its own. May be called from any
  // thread, while another presses keys.
  void UploadKeymap();
  // Whether the compositor offered a pointer.
  bool HasPointer() const;

 private:
  struct Connection;
  explicit VirtualInput(std::unique_ptr<Connection> connection);
  std::unique_ptr<Connection> c_;
};

}  // namespace desktop::linux_impl
