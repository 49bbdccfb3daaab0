#pragma once
#include <functional>

// The base of every component; handlers receive the sender as a TObject.
class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// Runs a handler at the event boundary: a failure is shown in the
// application's error box and goes no further, as the message loop does.
void Guarded(const std::function<void()>& handler);

// Calls an event's handler, if one is bound, through the guard.
inline void Fire(const TNotifyEvent& event, TObject* sender) {
  if (event) Guarded([&] { event(sender); });
}
