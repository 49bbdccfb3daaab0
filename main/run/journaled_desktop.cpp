#include "main/run/journaled_desktop.h"

// A program that ended by itself just before the run asks it to close is
// judged before the request, so that the run's own stop is not taken for
// its cause.
void ScriptedRun::JournaledDesktop::CloseRequest(std::uint32_t launched) {
  const int slot = run_.SlotOf(launched);
  if (run_.running_) run_.CheckLaunch(launched, slot);
  JsonFields fields;
  if (slot > 0) {
    fields.Number("slot", slot);
  } else {
    fields.Null("slot");
  }
  run_.Log("close", fields.Number("handle", launched));
  system_.CloseRequest(launched);
}

void ScriptedRun::JournaledDesktop::EndLaunch(std::uint32_t launched) {
  if (run_.running_) run_.CheckLaunch(launched, run_.SlotOf(launched));
  system_.EndLaunch(launched);
}

// A pause is journaled when it is over, with the time asked for, the time
// it lasted and whether the stop key cut it short; a pause of no time is not.
void ScriptedRun::JournaledDesktop::Pause(std::uint32_t milliseconds) {
  if (milliseconds == 0) {
    system_.Pause(milliseconds);
    return;
  }
  const std::int64_t began = run_.journal_.Milliseconds();
  system_.Pause(milliseconds);
  run_.Log("pause", JsonFields()
                        .Number("asked_ms", milliseconds)
                        .Number("lasted_ms", run_.journal_.Milliseconds() - began)
                        .Flag("cut_short", run_.stopKeyPressed_));
}

// Each key is released before the next is pressed, whoever pressed it: the
// run never holds two keys at once, so it never makes a chord.
void ScriptedRun::JournaledDesktop::KeyEvent(std::uint8_t virtualKey, bool keyUp) {
  if (keyUp) {
    if (held_ == virtualKey) held_.reset();
    system_.KeyEvent(virtualKey, true);
    return;
  }
  if (held_) {
    system_.KeyEvent(*held_, true);
    held_.reset();
  }
  run_.NoteKey(virtualKey);
  system_.KeyEvent(virtualKey, false);
  held_ = virtualKey;
}

void ScriptedRun::JournaledDesktop::PointerMove(std::int32_t dx, std::int32_t dy) {
  run_.Log("pointer", JsonFields().Number("dx", dx).Number("dy", dy));
  system_.PointerMove(dx, dy);
}

desktop::Handle ScriptedRun::JournaledDesktop::OpenProcess(std::uint32_t access, bool inherit, std::uint32_t processId) {
  const desktop::Handle handle = system_.OpenProcess(access, inherit, processId);
  if (handle != 0) opened_[handle] = processId;
  return handle;
}

bool ScriptedRun::JournaledDesktop::TerminateProcess(desktop::Handle process, std::uint32_t exitCode) {
  const bool ended = system_.TerminateProcess(process, exitCode);
  if (auto it = opened_.find(process); ended && it != opened_.end()) run_.NoteTerminated(it->second);
  return ended;
}

bool ScriptedRun::JournaledDesktop::CloseHandle(desktop::Handle handle) {
  opened_.erase(handle);
  return system_.CloseHandle(handle);
}
