#pragma once
// What the run tells whoever watches it. A scripted run keeps its journal,
// detects crashes, saves its report and ends the program by these; the
// window on its own has hooks that do nothing.
#include <cstdint>
#include <filesystem>

#include "platform/text/ansi_string.h"

class RunHooks {
 public:
  virtual ~RunHooks() = default;

  // A start begins. A failure here stops the start before it changes anything.
  virtual void StartBegins() {}
  // A run began: the run table is filled from the list and the timer is on.
  virtual void RunBegan(const AnsiString& /*minutesText*/, const std::filesystem::path& /*list*/) {}
  // A tick begins, once the timer is off; and it ended, all its steps done.
  virtual void TickBegins() {}
  virtual void TickEnded() {}
  // The report got a line.
  virtual void ReportLine(const AnsiString& /*line*/) {}
  // Whether the life of the slot's program is to end at this tick, as
  // though it were over: asked by the tick for each slot, before it looks
  // at the life's count.
  virtual bool EndsLifeNow(int /*slot*/) { return false; }
  // The tick is about to launch the program of a slot.
  virtual void ProgramLaunching(int /*slot*/) {}
  // The tick launched the program of a slot; its result is in SlotHandles.
  virtual void ProgramLaunched(int /*slot*/) {}
  // The tick drew a key and did not press it, for the reason given.
  virtual void KeyWithheld(std::uint8_t /*key*/, const char* /*reason*/) {}
  // A stop was asked for from outside the window (the stop key, a signal)
  // and is on its way: the tick under way stops and launches no more.
  virtual bool StopAsked() const { return false; }
  // The stop begins, before it changes anything.
  virtual void StopBegins() {}
  // The window closes; its programs are killed next.
  virtual void WindowClosing() {}
  // A kill by image name begins, and it is over.
  virtual void KillBegins(const AnsiString& /*imageName*/) {}
  virtual void KillEnded() {}
};

// The hooks that do nothing.
inline RunHooks& NoRunHooks() {
  static RunHooks none;
  return none;
}
