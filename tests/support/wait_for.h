#pragma once
#include <chrono>
#include <thread>

// Whether a condition comes true within the time, looked at every few
// milliseconds.
template <class Done>
bool WaitFor(Done done, int milliseconds = 5000, int everyMs = 20) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(everyMs));
  }
  return done();
}
