#pragma once
// The stop key on X: the chord is grabbed on the root window, once for each
// combination of the lock modifiers, on a connection and a thread of its
// own. The thread alone uses the connection: it takes the grabs and lets
// them go when asked, and reads the key presses they bring.
//
// A grab of the keyboard by another client (an open menu, a game, a VM
// viewer) takes the chord's key presses from the grab; so while the grabs
// are held, the raw key events of XInput 2.1 and later, which reach the
// root window whoever grabs the keyboard, tell of the chord instead (with
// the key events of the grab itself while it is active, when the server
// sends this client no raw ones). The grabs stay: they keep Pause from the
// focused program where no other grab is active, and they are what one run
// on a display holds and the others are refused. A server without raw key
// events has the grabs alone.
#include <cstdint>
#include <optional>
#include <thread>
#include <vector>

#include "platform/desktop/linux/x11/raw_chord.h"
#include "platform/desktop/linux/wake_up.h"
#include "platform/desktop/stop_key.h"
#include "platform/desktop/thread_handshake.h"

typedef struct xcb_connection_t xcb_connection_t;

namespace desktop::linux_impl {

class X11StopKey : public StopKey {
 public:
  explicit X11StopKey(Pressed pressed);
  ~X11StopKey() override;
  X11StopKey(const X11StopKey&) = delete;
  X11StopKey& operator=(const X11StopKey&) = delete;

  std::string Grab() override;
  void Release() override;

 private:
  enum Order { kGrab = 1, kRelease, kQuit };
  struct Chord {
    std::uint8_t keycode;
    std::uint16_t modifiers;
  };

  // Hands an order to the thread and waits for its answer.
  std::string Ask(Order order);
  void Run();
  // The reason the grabs cannot be had; empty once they are held.
  std::string TakeGrabs();
  void DropGrabs();
  void ReadEvents();

  Pressed pressed_;
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  WakeUp wake_;  // tells the thread an order is waiting
  ThreadHandshake handshake_;

  std::vector<Chord> held_;            // used by the thread alone
  std::vector<std::uint8_t> pauseKeys_;  // the keycodes of Pause
  std::optional<std::uint8_t> rawOpcode_;  // XInput's, or 0 without raw keys; once asked
  bool rawKeys_ = false;                   // raw key events are selected, with the grabs
  RawChord chord_;
  std::thread thread_;
};

}  // namespace desktop::linux_impl
