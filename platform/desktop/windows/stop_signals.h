#pragma once
// The console's requests as stop signals: what the handler does with each,
// reachable by a test without a console.
#include "platform/desktop/stop_signals.h"

namespace desktop::windows_impl {

// The signal a console event stands for.
StopSignal SignalOfConsoleEvent(unsigned long event);
// Whether Windows ends the program once the handler of the event returns.
bool ProgramEndsAfter(unsigned long event);
// Hands the event on as the handler does: false when nothing catches the
// requests; the second request ends the program at once.
bool HandOn(unsigned long event);

}  // namespace desktop::windows_impl
