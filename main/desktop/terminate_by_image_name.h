#pragma once
#include "platform/desktop/desktop.h"
#include "platform/text/ansi_string.h"

// Kills at most one process whose executable's file name matches the name,
// by the rules of the Windows family the desktop reports. Reports nothing.
// Only the runs' processes are walked (the desktop's claim); the others are
// passed over as if absent. The program of the launch given, while it runs
// and its name matches, is chosen before any other.
void TerminateByImageName(desktop::Desktop& desk, const AnsiString& name, std::uint32_t launched = 0);

// The NT family's branch; the name comes already in upper case for file names.
void TerminateByImageNameNT(desktop::Desktop& desk, const AnsiString& upperName, std::uint32_t launched = 0);
