#pragma once
// The stops asked for from outside the window: by the stop key, pressed on
// a thread of its own, and by a signal that asks the program to end, caught
// on another. From the moment one is asked, the pause under way ends at
// once, and so does every pause after it, and the tick under way launches
// no more (Asked); the stop itself is performed later, on the window's
// thread. The stop key's request is over once performed, and when a run
// begins or is over; a signal's lasts until the program ends. The stop key
// is held only while a run goes on. (The loss of the display is told on the
// window's thread, which performs its stop at once.)
#include <atomic>
#include <functional>
#include <string>

#include "platform/desktop/desktop.h"

// Holds the stop key for the program. An action left empty is not wanted.
struct StopKeyHold {
  // Takes the stop key for the program: the reason when it cannot, else empty.
  std::function<std::string()> grab;
  std::function<void()> release;
};

class StopRequests {
 public:
  // The pauses cut short are those of the desktop given.
  StopRequests(desktop::Desktop& system, StopKeyHold key) : system_(system), key_(std::move(key)) {}

  // From any thread: the stop key was pressed. A pause under way ends at
  // once, and so does every pause until the stop has been performed.
  void KeyPressed();
  // From any thread: a signal asks the program to end. As with the stop
  // key, pauses end at once and the tick under way launches no more, from
  // now until the program ends.
  void SignalReceived(int number);
  // Whether a stop is asked and not yet over.
  bool Asked() const { return keyPressed_ || signal_ != 0; }
  // The signal that asked the program to end; 0 while none has.
  int Signal() const { return signal_; }

  // On the window's thread, after KeyPressed: performs the stop given when
  // the stop key asked for one, and then forgets the press.
  void PerformForKey(const std::function<void()>& stop);
  // On the window's thread, after SignalReceived: performs the stop given
  // when a signal asked for one.
  void PerformForSignal(const std::function<void()>& stop);

  // A press of the stop key not yet performed is forgotten, and pauses go
  // on to their end again unless a signal asked for a stop.
  void ForgetKey();
  // As a run begins: the stop key is taken for the program; the reason
  // when it cannot be, else empty.
  std::string HoldKey();
  // As a run is over: the stop key is let go, and a press of it forgotten.
  void LetKeyGo();

 private:
  desktop::Desktop& system_;
  StopKeyHold key_;
  std::atomic<bool> keyPressed_{false};
  std::atomic<int> signal_{0};  // the signal that asked the program to end
};
