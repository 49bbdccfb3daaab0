#pragma once
// The stop key on X: the chord is grabbed on the root window, once for each
// combination of the lock modifiers, on a connection and a thread of its
// own. The thread alone uses the connection: it takes the grabs and lets
// them go when asked, and reads the key presses they bring.
#include <cstdint>
#include <thread>
#include <vector>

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

  bool Grab(std::string& why) override;
  void Release() override;

 private:
  enum Order { kGrab = 1, kRelease, kQuit };
  struct Chord {
    std::uint8_t keycode;
    std::uint16_t modifiers;
  };

  // Hands an order to the thread and waits for its answer.
  bool Ask(Order order, std::string& why);
  void Run();
  bool TakeGrabs(std::string& why);
  void DropGrabs();
  void ReadEvents();

  Pressed pressed_;
  xcb_connection_t* connection_ = nullptr;
  std::uint32_t root_ = 0;
  WakeUp wake_;  // tells the thread an order is waiting
  ThreadHandshake handshake_;

  std::vector<Chord> held_;            // used by the thread alone
  std::vector<std::uint8_t> pauseKeys_;  // the keycodes of Pause
  std::thread thread_;
};

}  // namespace desktop::linux_impl
